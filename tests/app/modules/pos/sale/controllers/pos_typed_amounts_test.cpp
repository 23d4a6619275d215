// Amounts as the cashier types them, checked on the cart, the payment bar and its dialogs
// against the loopback business server: every digit script is read, what cannot be read is
// refused aloud and changes nothing, discounts stay within the price, and a price typed with tax
// is the unit price with tax.
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/sale/controllers/payments/pos_money.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/decimal.h"
#include "kit/typed_number.h"
#include "pos_typed_amounts_fixture.h"

#include <QSignalSpy>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <random>

namespace {

using feedback::Kind;
using test::makeProduct;
using test::PosTypedAmountsTest;

// One field of the cart or the payment bar: how text is typed into it, the value it holds,
// and the message it refuses with.
struct CartField {
    // Besides labelling failures, the name selects behaviour: the refusal test compares it with
    // "quantity dialog" to decide whether a blank is refused, so renaming that entry would
    // silently skip the check.
    const char *name;
    std::function<bool(const QString &)> type; // false when the field refused (dialogs)
    std::function<double()> value;
    const char *refusal;
    // Set for the three fields edited in the line itself. The refusal test uses it twice: to know
    // that type() reports true even for refused text, and to check which field lineEditRefused
    // names.
    std::optional<PosSaleController::InlineField> inlineField;
};

// Builds the table both field tests walk through. The order of the entries is part of the
// contract, because the Arabic-Indic test picks them by index: 0 to 2 are the inline fields, 3 and
// 4 the line dialogs, 5 and 6 the invoice discount. The sale and the bar are captured as pointers
// and must outlive the list.
QList<CartField> cartFields(PosSaleController *sale, PosHomeBottomBarState *bar,
                            const std::function<void(PosSaleController::InlineField, const QString &)> &typeInline)
{
    // The line is looked up again on each read instead of being kept, so a value read after an
    // edit comes from the cart as it is then. The cart needs a line before value() is called.
    const auto line = [sale] { return sale->cart()->cartLines().at(0); };
    // Makes the typing function for one inline field. typeInline is captured by copy because the
    // callers pass a temporary, which is gone once cartFields returns. The result is true whatever
    // happens, since an inline edit reports a refusal by signal and not by a return value.
    const auto inlineField = [typeInline](PosSaleController::InlineField field) {
        return [typeInline, field](const QString &text) {
            typeInline(field, text);
            return true;
        };
    };
    return {
        {"inline quantity", inlineField(PosSaleController::QuantityField), [line] { return line()->quantity(); }, "please_enter_valid_amount",
         PosSaleController::QuantityField},
        {"inline discount", inlineField(PosSaleController::DiscountField), [line] { return line()->lineDiscountAmount(); },
         "please_enter_valid_amount", PosSaleController::DiscountField},
        {"inline price", inlineField(PosSaleController::PriceField), [line] { return line()->unitPriceIncTax(); }, "please_enter_valid_amount",
         PosSaleController::PriceField},
        {"quantity dialog", [sale](const QString &text) { return sale->submitQuantityDialog(0, text); }, [line] { return line()->quantity(); },
         "please_enter_valid_amount", std::nullopt},
        {"line discount dialog", [sale](const QString &text) { return sale->submitLineDiscountDialog(0, text); },
         [line] { return line()->lineDiscountAmount(); }, "please_enter_valid_amount", std::nullopt},
        {"invoice discount, fixed", [bar](const QString &text) { return bar->applyInvoiceDiscount(QStringLiteral("fixed"), text); },
         [sale] { return sale->cart()->discountValue(); }, "please_enter_valid_discount_amount", std::nullopt},
        {"invoice discount, percentage", [bar](const QString &text) { return bar->applyInvoiceDiscount(QStringLiteral("percentage"), text); },
         [sale] { return sale->cart()->discountValue(); }, "please_enter_valid_discount_amount", std::nullopt},
    };
}

// Runs unreadable texts through the seven fields on one cart. Since a refusal must leave the cart
// untouched, a single total taken at the start serves as the expected value to the end.
TEST_F(PosTypedAmountsTest, WhatCannotBeReadIsRefusedAloudAndChangesNothing)
{
    start();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    // Quantity, line discount and invoice discount get values other than their defaults, so a text
    // wrongly read as zero or as "no discount" would show up as a change.
    sale->cart()->updateProductQuantity(0, 2);
    ASSERT_TRUE(sale->cart()->applyLineDiscount(0, 1.5));
    ASSERT_TRUE(bar()->applyInvoiceDiscount(QStringLiteral("fixed"), QStringLiteral("2")));
    const double total = sale->cart()->finalTotal();
    QSignalSpy refused(sale.data(), &PosSaleController::lineEditRefused);

    const QList<CartField> fields = cartFields(sale, bar(), [this](auto field, const QString &text) { typeInline(field, text); });
    for (const CartField &f : fields) {
        // Several of these have a readable beginning or another meaning, so a lenient parser would
        // take them: "12a" as 12, "1,5" as 1 or 15, "0x10" as 16. "1e999" is well formed but too
        // large for a double, and "١٬٥" holds the Arabic thousands separator, not the decimal one.
        for (const char *typed : {"abc", "1,000.50", "١٬٥", "1,5", "0x10", "1_000", "12a", "Infinity", "1e999", "-"}) {
            SCOPED_TRACE(std::string(f.name) + " <- " + typed);
            notices.clear();
            refused.clear();
            const double before = f.value();
            // A dialog answers false when it refuses, while the inline helper answers true
            // regardless. The presence of inlineField is therefore the expected result for both
            // kinds.
            EXPECT_EQ(f.type(QString::fromUtf8(typed)), bool(f.inlineField));
            // Compared exactly, without a tolerance: the value must be the one held before, not
            // one computed again.
            EXPECT_EQ(f.value(), before);
            EXPECT_EQ(sale->cart()->finalTotal(), total);
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", f.refusal));
            if (f.inlineField) {
                ASSERT_EQ(refused.size(), 1) << "the field shows the line's value again";
                // The signal carries the line's index first and the field second, so the view
                // knows which input to reset.
                EXPECT_EQ(refused.first().at(0).toInt(), 0);
                EXPECT_EQ(refused.first().at(1).toInt(), int(*f.inlineField));
            }
        }
        SCOPED_TRACE(std::string(f.name) + " <- blank");
        notices.clear();
        refused.clear();
        // A blank means something different in each kind of field. typeInline also moves the clock
        // past the edit delay, so the silence checked here is that of an edit that has had its
        // time to land.
        if (f.inlineField) {
            // Emptied to type anew: nothing happens until digits come.
            f.type(QStringLiteral(" "));
            EXPECT_TRUE(notices.notices().isEmpty());
            EXPECT_TRUE(refused.isEmpty());
        } else if (std::string(f.name) == "quantity dialog") {
            // A line must have a quantity, so an empty text is refused here as an unreadable one
            // is.
            EXPECT_FALSE(f.type(QString()));
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", f.refusal));
        } // an emptied discount dialog is no discount
        EXPECT_EQ(sale->cart()->finalTotal(), total);
    }
}

// Types numbers in both Arabic digit sets into the seven fields. The cases build on one another in
// the same cart, so each must be acceptable on top of those before it: the line discount of 0.5,
// for example, has to fit the price of 12.5 typed earlier.
TEST_F(PosTypedAmountsTest, ArabicIndicDigitsAreDigitsInEveryCartField)
{
    start();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 20)));
    const QList<CartField> fields = cartFields(sale, bar(), [this](auto field, const QString &text) { typeInline(field, text); });
    struct Case {
        int field; // index into the fields
        const char *typed;
        double value;
    };
    // The digits come from two Unicode ranges that look alike: ٣ is U+0663, while ۲ and ۵ are from
    // the extended range starting at U+06F0. The decimal mark is ٫ (U+066B) or a plain dot, and
    // one case has spaces around the number.
    const Case cases[] = {
        {0, "٣", 3},      {0, "۲٫۵", 2.5},   {1, "١", 1},       {2, " ١٢٫٥ ", 12.5}, {3, "٤", 4},
        {4, "۰٫۵", 0.5},  {5, "١٠", 10},     {6, "۱۵", 15},     {6, "١٢.٥", 12.5},
    };
    for (const Case &c : cases) {
        const CartField &f = fields.at(c.field);
        SCOPED_TRACE(std::string(f.name) + " <- " + c.typed);
        notices.clear();
        EXPECT_TRUE(f.type(QString::fromUtf8(c.typed)));
        EXPECT_DOUBLE_EQ(f.value(), c.value);
        EXPECT_TRUE(notices.notices().isEmpty());
    }

    // The paid input keeps Arabic-Indic digits and the Arabic decimal separator as typed, and
    // the balance reads them.
    sale->cart()->applyOverallDiscount(QStringLiteral("fixed"), 0);
    // Read after the invoice discount is set back to zero, so the expected balance does not depend
    // on the last percentage case.
    const double total = sale->cart()->finalTotal();
    bar()->setPaidText(QString::fromUtf8("١٠٠٠٫٥"));
    EXPECT_EQ(bar()->paidText(), QString::fromUtf8("١٠٠٠٫٥"));
    EXPECT_EQ(bar()->balanceLabel(), "change");
    // The paid text reads as 1000.5, far above the total, hence the label "change". Half a cent of
    // tolerance leaves room for rounding in the balance.
    EXPECT_NEAR(bar()->balanceAmount(), 1000.5 - total, 0.005);
}

// Checks the upper and lower limits of line and invoice discounts, a cent beyond a limit and
// exactly on it, then sells the cart to see that the last discount taken is the one sent.
TEST_F(PosTypedAmountsTest, DiscountsStayWithinThePrice)
{
    start();
    // 10.00 with 15 % tax is 11.50 a unit; with an add-on of 2.00, 13.50.
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10, 15)));
    // The add-on's 2.00 is added after tax: 10 x 1.15 + 2 = 13.50, where taxing it too would give
    // 13.80. start() answers the add-on dialog, so the product reaches the cart with the option
    // chosen.
    PosProductModel withAddOn = makeProduct(2, 10, 15);
    withAddOn.modifiers = {test::makeModifierSet(50, {{501, 2}})};
    test::run(sale->cart()->addProductToCart(withAddOn));
    ASSERT_EQ(sale->cart()->cartLines().size(), 2);
    ASSERT_DOUBLE_EQ(sale->cart()->cartLines().at(1)->priceBeforeDiscount(), 13.5);

    struct LineCase {
        int line;
        const char *typed;
        bool taken;
    };
    const LineCase lines[] = {
        {0, "999", false}, {0, "11.51", false}, {0, "11.50", true}, {0, "٣", true},
        {1, "13.51", false}, {1, "12", true}, {1, "13.50", true},
    };
    for (const LineCase &c : lines) {
        SCOPED_TRACE(std::to_string(c.line) + " <- " + c.typed);
        notices.clear();
        const double before = sale->cart()->cartLines().at(c.line)->lineDiscountAmount();
        EXPECT_EQ(sale->submitLineDiscountDialog(c.line, QString::fromUtf8(c.typed)), c.taken);
        if (c.taken) {
            // One of the texts is an Arabic digit, so the expected number is read with
            // kit::typedNumber.
            EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(c.line)->lineDiscountAmount(), kit::typedNumber(QString::fromUtf8(c.typed)).value());
        } else {
            EXPECT_EQ(sale->cart()->cartLines().at(c.line)->lineDiscountAmount(), before);
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "line_discount_above_price"));
        }
    }
    // The inline discount field says the same, and shows the line's discount again.
    QSignalSpy refused(sale.data(), &PosSaleController::lineEditRefused);
    notices.clear();
    typeInline(PosSaleController::DiscountField, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(0)->lineDiscountAmount(), 3);
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "line_discount_above_price"));
    EXPECT_EQ(refused.size(), 1);

    // The invoice discount: 0 to 100 percent, or 0 to the total before it.
    sale->clearCartForShortcut();
    test::run(sale->cart()->addProductToCart(makeProduct(3, 10, 15)));
    sale->cart()->updateProductQuantity(0, 2); // 23.00
    struct InvoiceCase {
        const char *type;
        const char *typed;
        const char *refusal; // taken when nullptr
    };
    // The order matters. After 23 brings the total to zero, 5 must still be taken, which shows
    // that the limit is the total before the discount. The closing 24 is a refused fixed amount
    // while a percentage is active, so it also proves that a refusal does not switch the type.
    // What remains is 10 percent.
    const InvoiceCase invoices[] = {
        {"fixed", "-5", "discount_amount_out_of_range"},     {"fixed", "23.01", "discount_amount_out_of_range"},
        {"fixed", "23", nullptr},                              {"fixed", "5", nullptr},
        {"percentage", "-1", "discount_percentage_out_of_range"}, {"percentage", "100.5", "discount_percentage_out_of_range"},
        {"percentage", "100", nullptr},                        {"percentage", "10", nullptr},
        {"fixed", "24", "discount_amount_out_of_range"},
    };
    for (const InvoiceCase &c : invoices) {
        SCOPED_TRACE(std::string(c.type) + " <- " + c.typed);
        notices.clear();
        const QString typeBefore = sale->cart()->discountType();
        const double valueBefore = sale->cart()->discountValue();
        EXPECT_EQ(bar()->applyInvoiceDiscount(QString::fromLatin1(c.type), QString::fromLatin1(c.typed)), c.refusal == nullptr);
        if (c.refusal) {
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", c.refusal));
            EXPECT_EQ(sale->cart()->discountType(), typeBefore);
            EXPECT_EQ(sale->cart()->discountValue(), valueBefore);
        } else {
            EXPECT_EQ(sale->cart()->discountValue(), QString::fromLatin1(c.typed).toDouble());
        }
    }
    // 23.00 less 10 percent, or 2.30, is 20.70. The request below carries the rate of 10 as the
    // discount amount, not the 2.30.
    EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), 20.7);
    test::run(bar()->payAndComplete(QStringLiteral("cash")));
    ASSERT_EQ(salePosts().size(), 1);
    const kit::Json body = bodyOf(salePosts().first());
    EXPECT_EQ(body["discount_type"], "percentage");
    EXPECT_EQ(body["discount_amount"], 10.0);
    EXPECT_DOUBLE_EQ(body["final_total"].get<double>(), 20.7);
}

// Splits a sale of 100 between a cash row and a credit row. The danger guarded against is an
// unreadable cash amount counting as zero, which would put the whole sale on credit.
TEST_F(PosTypedAmountsTest, TheMultiPaymentDialogRefusesARowItCannotRead)
{
    start();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 100)));
    PosMultiPaymentDialogState *split = bar()->openMultiPayment();
    ASSERT_NE(split, nullptr);
    // The dialog opens with one row, so this makes row 0 the cash amount and row 1 the part left
    // on credit.
    split->addRow();
    split->setMethod(1, QStringLiteral("advance"));
    QSignalSpy errorsChanged(split, &PosMultiPaymentDialogState::amountErrorsChanged);

    for (const char *typed : {"abc", "1,000.50", "0x10", "1_000", "٥٠x"}) {
        SCOPED_TRACE(typed);
        notices.clear();
        split->setAmount(0, QString::fromUtf8(typed));
        // The list has an entry for each row, with an empty string where the row has no error, so
        // row 1 must stay clean while row 0 complains.
        EXPECT_EQ(split->amountErrors(), (QStringList{QStringLiteral("please_enter_valid_amount"), QString()})) << "the row says so";
        EXPECT_FALSE(split->completeSale());
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "please_enter_valid_amount"));
        EXPECT_TRUE(sale->cart()->payments().isEmpty());
        EXPECT_FALSE(sale->creditSale());
        EXPECT_EQ(split->rows().at(1).amountText, QString()) << "the credit row took nothing";
    }
    EXPECT_FALSE(errorsChanged.isEmpty());
    EXPECT_TRUE(salePosts().isEmpty());

    // Read in Arabic-Indic digits: 60 paid in cash, the rest on credit.
    split->setAmount(0, QString::fromUtf8("٦٠"));
    EXPECT_EQ(split->amountErrors(), (QStringList{QString(), QString()}));
    // 60 in cash plus the 40 left for the credit row covers the 100, without an amount being typed
    // in row 1.
    EXPECT_DOUBLE_EQ(split->covered(), 100);
    EXPECT_TRUE(split->completeSale());
    // completeSale() returns before the server has answered, so the test waits both for the
    // request to arrive and for the submission to end.
    ASSERT_TRUE(waitUntil([this] { return salePosts().size() == 1 && !sale->submitting(); }));
    const kit::Json body = bodyOf(salePosts().first());
    // The credit part is not sent as a payment. It shows in the request as is_credit_sale, beside
    // the single cash payment of 60.
    ASSERT_EQ(body["payment"].size(), 1u);
    EXPECT_EQ(body["payment"][0]["amount"], 60.0);
    EXPECT_EQ(body["is_credit_sale"], 1);
    // The test that opened the dialog state also deletes it.
    delete split;
}

// Prices typed with tax in the cart's price field (15 and 5 %, fixed seed), with quantities and
// line discounts, then paid in cash: the sale sends exactly the figures typed and shown, and a
// cent short of the total is a cent due.
TEST_F(PosTypedAmountsTest, APriceTypedWithTaxIsWhatIsSentAndPaid)
{
    start();
    // Figures are compared as decimals, not doubles, so sums such as net plus tax can be checked
    // for exact equality.
    const auto exact = [](const kit::Json &number) { return kit::Decimal::fromJson(number).value(); };
    const auto cents = [](const QString &text) { return kit::Decimal::fromText(text).value(); };
    struct Known {
        double rate;
        const char *typed;
        double quantity;
        const char *total;
    };
    // The cashier's cases: 10.00 was charged 10.0001, and 18.67 x 5 at 5 % 93.3505.
    const Known known[] = {{15, "10.00", 1, "10.00"}, {5, "18.67", 5, "93.35"}};
    // A fixed seed repeats the same rounds on each run with the same standard library. The draws
    // share one generator, so adding, removing or reordering a pick() changes the figures of the
    // rounds after it.
    std::mt19937 random(551);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    // Two known rounds, then 40 drawn ones.
    for (int n = 0; n < 42; ++n) {
        const bool fromKnown = n < 2;
        const double rate = fromKnown ? known[n].rate : (pick(0, 1) ? 15 : 5);
        const QString typed = fromKnown ? QString::fromLatin1(known[n].typed) : kit::formatFixed(pick(1, 30000) / 100.0, 2);
        // About two draws in three are whole quantities from 1 to 12. The rest are weights from
        // 0.001 to 4.000, where quantity times price has more than two decimals and rounding
        // matters.
        const double quantity = fromKnown ? known[n].quantity : (pick(0, 2) ? pick(1, 12) : pick(1, 4000) / 1000.0);
        SCOPED_TRACE(QStringLiteral("%1 typed at %2 %, quantity %3").arg(typed).arg(rate).arg(quantity).toStdString());
        // The product's own price is random because the typed price replaces it. One line in the
        // cart is expected since the round before ended with its sale.
        test::run(sale->cart()->addProductToCart(makeProduct(n + 1, pick(1, 9999) / 100.0, rate)));
        ASSERT_EQ(sale->cart()->cartLines().size(), 1);
        sale->cart()->updateProductQuantity(0, quantity);
        // A discount before the price: the price typed is what the unit costs after it.
        if (!fromKnown && pick(0, 1)) {
            ASSERT_TRUE(sale->submitLineDiscountDialog(0, kit::formatFixed(pick(0, 99) / 100.0, 2)));
        }
        typeInline(PosSaleController::PriceField, typed);
        const PosCartLine line = sale->cart()->cartLines().at(0);
        ASSERT_EQ(PosMoney::exact(line->unitPriceIncTax()), cents(typed));
        // The typed price is multiplied first and rounded to cents once, at the end: 5 x 18.67 =
        // 93.35. Deriving the total from a rounded net price instead is what could give 93.3505.
        const kit::Decimal total = kit::Decimal::fromDouble(quantity).times(cents(typed)).rounded(2);
        if (fromKnown) {
            EXPECT_EQ(total, cents(QString::fromLatin1(known[n].total)));
        }
        EXPECT_EQ(PosMoney::exact(sale->cart()->finalTotal()), total);
        EXPECT_EQ(sale->formatAmount(sale->cart()->finalTotal()), total.toFixed(2)) << "the total shown";
        // For a total of 93.35, paying 93.34 must not count as settled, so no tolerance may
        // swallow a whole cent.
        EXPECT_FALSE(PosMoney::settle(sale->cart()->finalTotal(), total - PosMoney::kCent).settled) << "a cent short is due";

        // Clearing here leaves this round's sale as the one recorded post.
        server.clearRequests();
        test::run(bar()->payAndComplete(QStringLiteral("cash")));
        ASSERT_EQ(salePosts().size(), 1);
        const kit::Json body = bodyOf(salePosts().first());
        const kit::Json &item = body["products"][0];
        EXPECT_EQ(exact(item["unit_price_inc_tax"]), cents(typed));
        // Net price and tax may each need rounding, but together they must give back the typed
        // price: for 10.00 the two add up to 10.00, not 10.0001.
        EXPECT_EQ(exact(item["unit_price"]) + exact(item["item_tax"]), cents(typed));
        // The line total is the net one, so it is checked against the unit price without tax.
        EXPECT_EQ(exact(item["line_total"]), kit::Decimal::fromDouble(quantity).times(exact(item["unit_price"])).rounded(2));
        EXPECT_EQ(exact(body["final_total"]), total);
        // There is no invoice discount in these rounds, so net and tax must add up to the total
        // with nothing left over.
        EXPECT_EQ(exact(body["total_before_tax"]) + exact(body["tax_amount"]), total);
        EXPECT_EQ(exact(body["payment"][0]["amount"]), total);
        EXPECT_EQ(exact(body["change_return"]), kit::Decimal());
        EXPECT_EQ(body["is_credit_sale"], 0);
        ASSERT_TRUE(sale->cart()->cartLines().isEmpty()) << "sold";
    }
}

} // namespace
