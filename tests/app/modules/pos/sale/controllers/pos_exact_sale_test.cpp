// The sale is exact, checked on the controllers against the loopback business server: only
// finite amounts reach the cart and the server, money is compared in cents, what is sent is
// what prints and what is cleared, and an edit, a session, a table or a menu tap lands where
// it was made.
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "kit/router.h"
#include "pos_till_fixture.h"

#include "app/modules/pos/sale/controllers/payments/pos_money.h"

#include <cmath>
#include <gtest/gtest.h>
#include <random>

namespace {

using feedback::Kind;
using test::makeProduct;

// Adds to the till fixture what these tests share: a sale answer that can be held back, a cash
// payment written straight into the cart, and the split payment dialog's state. Holding the answer
// back opens the gap between sending and settling in which several tests change the cart, the
// session or the typed amount.
class PosExactSaleTest : public test::PosTillFixture
{
protected:
    // The next created-sale reply is held back until the test releases it.
    void holdSaleReply()
    {
        test::ScriptedReply held;
        // The JSON is cut in two and the second piece waits for releasePiece(). Until then the
        // client has no complete answer, so the sale stays on its way for as long as the test
        // needs.
        held.pieces = {QByteArray(R"({"success": true, "data": )"), QByteArray(R"({"id": 77, "invoice_no": "INV-77"}})")};
        server.on("POST", "/api/pos/v1/sales", held);
    }
    // Goes past the payment bar and the dialog, so completion can be tested on a payment that
    // neither of them has checked.
    void payCash(double amount) { sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, amount)}); }
    PosMultiPaymentDialogState *multiPayment()
    {
        // The tests own the returned state and delete it or hold it in a unique_ptr. EXPECT is
        // used because a fatal gtest assertion cannot return from a function that gives back a
        // value.
        PosMultiPaymentDialogState *state = home->bottomBar()->openMultiPayment();
        EXPECT_NE(state, nullptr);
        return state;
    }
};

// ---- 1. only finite amounts ---------------------------------------------------------------------

TEST_F(PosExactSaleTest, EveryCartMoneyFieldRefusesWhatIsNoFiniteAmount)
{
    start();
    PosHomeBottomBarState *bar = home->bottomBar();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    // Looks row 0 up again on each call, so a check reads the cart as it is after the edit and not
    // a line fetched before it.
    const auto line = [this] { return sale->cart()->cartLines().at(0); };
    // An inline edit lands only after the debounce delay. The virtual clock is moved on by just
    // that delay, so the value can be read right after typing without a real wait.
    const auto inline_ = [this](PosSaleController::InlineField field) {
        return [this, field](const QString &text) {
            sale->editLineInline(0, field, text);
            time.advance(PosSaleController::kEditDebounceMs);
        };
    };
    // One way of typing into a money field: how the text gets in, how the value is read back, and
    // which message a refusal shows. A new money field of the cart needs just one more row here.
    struct Field {
        const char *name;
        std::function<void(const QString &)> type;
        std::function<double()> value;
        const char *message;
    };
    // The dialog rows check their false result inside the typing function, because the common loop
    // sees only the value and the notice. The inline rows have no result to check. The invoice
    // discount has a message of its own.
    const Field fields[] = {
        {"inline quantity", inline_(PosSaleController::QuantityField), [&] { return line()->quantity(); }, "please_enter_valid_amount"},
        {"inline discount", inline_(PosSaleController::DiscountField), [&] { return line()->lineDiscountAmount(); }, "please_enter_valid_amount"},
        {"inline price", inline_(PosSaleController::PriceField), [&] { return line()->unitPriceIncTax(); }, "please_enter_valid_amount"},
        {"quantity dialog", [&](const QString &t) { EXPECT_FALSE(sale->submitQuantityDialog(0, t)); }, [&] { return line()->quantity(); },
         "please_enter_valid_amount"},
        {"line discount dialog", [&](const QString &t) { EXPECT_FALSE(sale->submitLineDiscountDialog(0, t)); },
         [&] { return line()->lineDiscountAmount(); }, "please_enter_valid_amount"},
        {"invoice discount dialog", [&](const QString &t) { EXPECT_FALSE(bar->applyInvoiceDiscount(QStringLiteral("fixed"), t)); },
         [&] { return sale->cart()->discountValue(); }, "please_enter_valid_discount_amount"},
    };
    for (const Field &f : fields) {
        // "1e999" is too large for a double, while "1e13" fits and is refused all the same, so the
        // fields have an upper limit besides asking for a finite number.
        for (const char *typed : {"NaN", "Infinity", "1e999", "-inf", "1e13"}) {
            SCOPED_TRACE(std::string(f.name) + " <- " + typed);
            notices.clear();
            // Taken anew for each text: a refusal must leave the field as it was, not set it to
            // zero or to the nearest allowed value.
            const double before = f.value();
            f.type(QString::fromLatin1(typed));
            EXPECT_EQ(f.value(), before);
            EXPECT_TRUE(std::isfinite(sale->cart()->finalTotal()));
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", f.message));
        }
    }

    // The multi-payment dialog: a row typed NaN must not become a zero row that the credit
    // row then covers, sending the whole sale on credit.
    PosMultiPaymentDialogState *split = multiPayment();
    split->addRow();
    split->setMethod(1, QStringLiteral("advance"));
    for (const char *typed : {"NaN", "Infinity", "1e999"}) {
        SCOPED_TRACE(std::string("multi-payment <- ") + typed);
        notices.clear();
        split->setAmount(0, QString::fromLatin1(typed));
        // Refusing is not enough here: the cart must also be left without payments and without the
        // credit mark, or a later completion could still send what the dialog turned down.
        EXPECT_FALSE(split->writePayments());
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "please_enter_valid_amount"));
        EXPECT_TRUE(sale->cart()->payments().isEmpty());
        EXPECT_FALSE(sale->creditSale());
    }
    delete split;

    // A product whose price is no finite amount never reaches the cart; a reply's "NaN" price
    // reads as the record's default.
    PosProductModel broken = makeProduct(2, 5);
    broken.sellingPrice = std::numeric_limits<double>::quiet_NaN();
    broken.sellingPriceIncTax = std::numeric_limits<double>::infinity();
    test::run(sale->cart()->addProductToCart(broken));
    // The one line is the product added at the start of the test; the broken one added none and
    // did not change the count.
    EXPECT_EQ(sale->cart()->cartLines().size(), 1);
    const std::optional<PosProductModel> read =
        PosProductModel::fromJson({{"id", 3}, {"name", "Odd"}, {"selling_price", "NaN"}, {"selling_price_inc_tax", "Infinity"}});
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sellingPrice, 0);
    EXPECT_EQ(read->sellingPriceIncTax, 0);

    // What each field does take, and the sale then sent holds numbers only.
    inline_(PosSaleController::QuantityField)(QStringLiteral("2.5"));
    EXPECT_EQ(line()->quantity(), 2.5);
    inline_(PosSaleController::PriceField)(QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(line()->unitPriceIncTax(), 8);
    EXPECT_TRUE(sale->submitQuantityDialog(0, QStringLiteral("3")));
    EXPECT_TRUE(sale->submitLineDiscountDialog(0, QStringLiteral("1")));
    EXPECT_TRUE(bar->applyInvoiceDiscount(QStringLiteral("fixed"), QStringLiteral("2")));
    const double total = sale->cart()->finalTotal();
    // Three pieces at 8, each with 1 off, make 21, and the invoice discount of 2 leaves 19. The
    // line discount is therefore per piece, not per line.
    EXPECT_DOUBLE_EQ(total, 3 * 7 - 2);
    // No paid amount was typed, so the button pays the total itself; the payment amount checked at
    // the end equals final_total.
    test::run(bar->payAndComplete(QStringLiteral("cash")));
    ASSERT_EQ(salePosts().size(), 1);
    const kit::Json body = bodyOf(salePosts().first());
    // JSON has no number for NaN or infinity, so asking for a number in each money field shows
    // that none of them slipped into the request.
    for (const char *key : {"final_total", "total_before_tax", "tax_amount", "discount_amount", "change_return"})
        EXPECT_TRUE(body[key].is_number()) << key;
    for (const char *key : {"quantity", "unit_price", "unit_price_inc_tax", "line_discount_amount", "line_total"})
        EXPECT_TRUE(body["products"][0][key].is_number()) << key;
    EXPECT_DOUBLE_EQ(body["final_total"].get<double>(), total);
    EXPECT_DOUBLE_EQ(body["payment"][0]["amount"].get<double>(), total);
}

// ---- 2. whole cents -------------------------------------------------------------------------------

TEST_F(PosExactSaleTest, TheSameCentRuleHoldsAtEveryAmount)
{
    start();
    PosHomeBottomBarState *bar = home->bottomBar();
    struct Case {
        double total;
        const char *paid;
        // The one expected answer for the bar, the completion check, the split dialog and the
        // credit mark, so a row of the table tests all four against each other.
        bool paidInFull; // to the cent
    };
    // The rows sit one cent below, at, or one cent above the total. Amounts such as 0.30 and 19.99
    // have no exact double, so a plain comparison of doubles could go wrong by less than a cent;
    // the million shows that the rule does not loosen with size.
    const Case cases[] = {
        {100.00, "99.99", false},         {100.00, "100.00", true},         {100.00, "100.01", true},
        {0.30, "0.29", false},            {0.30, "0.30", true},             {10.00, "9.99", false},
        {10.00, "10", true},              {1000000.00, "999999.99", false}, {1000000.00, "1000000", true},
        {19.99, "19.98", false},          {19.99, "19.99", true},
        // A price with a part of a cent is charged to the cent (32.625 is 32.63), and a cent
        // short of that is due like any other.
        {32.625, "32.63", true},          {32.625, "32.62", false},         {0.305, "0.31", true},
        {0.305, "0.30", false},
        {15.262, "15.25", false},         {15.262, "15.26", true},          {10.004, "9.99", false},
        {10.004, "10.00", true},
    };
    qint64 variation = 1;
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 paid %2").arg(c.total).arg(QString::fromLatin1(c.paid)).toStdString());
        // Starts each case from an empty cart. Together with a new variation id per case, this
        // keeps a line or payment of the case before out of the total.
        sale->clearCartForShortcut();
        test::run(sale->cart()->addProductToCart(makeProduct(variation++, c.total)));
        const double paid = QString::fromLatin1(c.paid).toDouble();

        bar->setPaidText(QString::fromLatin1(c.paid));
        EXPECT_EQ(bar->balanceSettled(), c.paidInFull) << "the balance card";
        // An overpaid sale shows change instead, where the amount is not zero: 100.01 on 100.00
        // gives back 0.01. So zero is asked for only under the label "remaining".
        if (c.paidInFull && bar->balanceLabel() == QLatin1String("remaining")) {
            EXPECT_EQ(bar->balanceAmount(), 0) << "nothing shown as due";
        }
        // The typed amount is taken away before the cart gets its own payment, so the completion
        // check below rests on the payment row alone.
        bar->clearPaidInput();

        payCash(paid);
        // An empty refusal means the sale may be completed. It is asked with the payments and
        // total of the cart, not with anything the bar shows.
        EXPECT_EQ(PosHomeController::completionRefusal(false, true, sale->cart()->payments(), false, sale->cart()->finalTotal()).isEmpty(), c.paidInFull);

        PosMultiPaymentDialogState *split = multiPayment();
        split->setAmount(0, QString::fromLatin1(c.paid));
        EXPECT_EQ(split->writePayments(), c.paidInFull) << "the split payment takes the same";
        delete split;

        // A case that is short ends here; sending it would test the refusal once more and not the
        // credit mark.
        if (!c.paidInFull)
            continue;
        // Forgets the posts of earlier cases, so that exactly one post, and the first one, belongs
        // to this case.
        server.clearRequests();
        ASSERT_TRUE(test::run(home->handleCompleteSale()));
        ASSERT_EQ(salePosts().size(), 1);
        EXPECT_EQ(bodyOf(salePosts().first())["is_credit_sale"], 0) << "paid within a cent is not a credit sale";
    }
}

// The payment bar, the split payment and completion are one rule: over generated prices, in
// whole cents and with a part of a cent (charged to the cent), and payments typed around the
// totals, each says the same of
// whether the payment settles the total, and the bar and the split payment show the same figure
// still due or to give back. The rule itself: the payment, in cents, reaches the total with its
// part of a cent dropped.
TEST_F(PosExactSaleTest, TheBarTheSplitPaymentAndCompletionAgreeOnEveryPayment)
{
    start();
    PosHomeBottomBarState *bar = home->bottomBar();
    // The seed is fixed, so a failing round comes back with the same price and payment on the next
    // run.
    std::mt19937 random(55);
    const auto below = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    qint64 variation = 1;
    int settledCases = 0;
    for (int i = 0; i < 1500; ++i) {
        // Whole cents, and for half of the totals a part of a cent on top, as a server price
        // holds it (15.262, 10.0041).
        const qint64 cents = 1 + below(i % 3 == 0 ? 2000 : 200000);
        // One cent is 10,000 units, so 15.26 is 1526 cents or 15,260,000 units. All sums here are
        // made in whole units, which keeps the expected result free of rounding in doubles.
        qint64 units = cents * 10'000;
        // Odd rounds get a part of a cent: tenths of a cent when i % 4 is 1, hundredths otherwise.
        // With 2,000 units added, 15.26 becomes 15.262. Even rounds stay at whole cents.
        if (i % 2 == 1)
            units += i % 4 == 1 ? (1 + below(9)) * 1000 : (1 + below(99)) * 100;
        // The cart charges a price with a part of a cent to the cent: its total is whole cents.
        const kit::Decimal price = kit::Decimal::fromUnits(units);
        sale->clearCartForShortcut();
        test::run(sale->cart()->addProductToCart(makeProduct(variation++, price.toDouble())));
        const kit::Decimal total = PosMoney::exact(sale->cart()->finalTotal());
        // Checks the base of the rule before the payments are tried: the price 15.262 must already
        // be 15.26 in the cart. If this fails, the later comparisons would say nothing.
        ASSERT_EQ(total, price.rounded(2));
        // The payment: a few cents either side of the total as shown, sometimes typed beyond
        // the cent, sometimes far off.
        const kit::Decimal shownTotal = total.rounded(2);
        // below(7) - 3 gives -3 to 3, so the payment lies at most three cents from the total,
        // where a wrong comparison would show.
        kit::Decimal paid = shownTotal + kit::Decimal::fromUnits((below(7) - 3) * 10'000);
        // Every fifth payment gets up to 9,999 units more, always less than a cent, to show what
        // happens to digits typed beyond the cent.
        if (i % 5 == 0)
            paid = paid + kit::Decimal::fromUnits(below(10'000));
        // Every eleventh round drops the near payment and takes any whole number of cents from
        // zero up to the price.
        if (i % 11 == 0)
            paid = kit::Decimal::fromUnits(qint64(below(int(cents) + 1)) * 10'000);
        // A total of 0.01 less three cents would be negative, and that is not a payment, so it
        // becomes zero.
        if (paid < kit::Decimal())
            paid = kit::Decimal();
        // The bar and the split dialog get this same text, so a difference between them can only
        // come from how they read or judge it.
        const QString typed = paid.toString();
        SCOPED_TRACE(("price " + price.toString() + " total " + total.toString() + " paid " + typed).toStdString());

        bar->setPaidText(typed);
        const bool barSettled = bar->balanceSettled();
        const QString barFigure = bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText();
        bar->clearPaidInput();

        // Held by a unique_ptr so the dialog state is also freed when an ASSERT or the break
        // leaves the round early.
        std::unique_ptr<PosMultiPaymentDialogState> split(multiPayment());
        ASSERT_NE(split, nullptr);
        split->setAmount(0, typed);
        // Built in the same shape as the bar's label and text, for example "change 0.02" or
        // "remaining 0.00", so one comparison covers both the side and the figure.
        const QString splitFigure = split->change() > 0 ? QStringLiteral("change ") + kit::formatFixed(split->change())
                                                        : QStringLiteral("remaining ") + kit::formatFixed(split->remaining());
        // Cleared just before the dialog writes, so the warning looked for below can only come
        // from this payment.
        notices.clear();
        const bool splitTakes = split->writePayments();
        // Reads the payments the dialog has just written into the cart, so it has to come after
        // writePayments().
        const bool completes = PosHomeController::completionRefusal(false, true, sale->cart()->payments(), false, sale->cart()->finalTotal()).isEmpty();

        // The payment is rounded to the cent and the total cut down to it; integer division drops
        // the last four digits of the units. Against 15.26, a payment of 15.2571 rounds to 15.26
        // and settles, while 15.2512 rounds to 15.25 and is short.
        const bool rule = paid.rounded(2) >= kit::Decimal::fromUnits(total.units() / 10'000 * 10'000);
        EXPECT_EQ(barSettled, rule) << "the bar";
        EXPECT_EQ(splitTakes, rule) << "the split payment";
        EXPECT_EQ(completes, rule) << "completion";
        EXPECT_EQ(splitFigure, barFigure) << "what is due or given back";
        EXPECT_EQ(notices.has(feedback::Kind::warningSnackbar, "warning", "split_refused_short"), !rule);
        settledCases += rule ? 1 : 0;
        // Stops at the first failing round, so the log names one price and payment instead of
        // hundreds.
        if (HasFailure())
            break;
    }
    // Both outcomes were met often enough to mean something.
    EXPECT_GT(settledCases, 400);
    EXPECT_LT(settledCases, 1100);
}

// ---- 3. what is sold is what prints and what is cleared -----------------------------------------

TEST_F(PosExactSaleTest, AScanWhileTheSaleIsOnItsWayIsNeitherPrintedNorCleared)
{
    start();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    test::run(sale->cart()->addProductToCart(makeProduct(2, 5)));
    payCash(15);
    holdSaleReply();
    // The task is kept and not yet waited for, so the test can go on while the sale is open. The
    // wait that follows makes sure the request has left before the cart changes.
    QCoro::Task<std::optional<PosSaleModel>> sending = sale->createSale();
    ASSERT_TRUE(waitUntil([this] { return salePosts().size() == 1; }));

    // The scanner does not wait: the first product once more, and a new one.
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    test::run(sale->cart()->addProductToCart(makeProduct(3, 7)));
    server.releasePiece();
    ASSERT_TRUE(test::run(std::move(sending)));

    const kit::Json sent = bodyOf(salePosts().first());
    ASSERT_TRUE(sale->printing()->lastPrintSnapshot());
    const PrintSnapshot &receipt = *sale->printing()->lastPrintSnapshot();
    ASSERT_EQ(receipt.items.size(), qsizetype(sent["products"].size()));
    // The receipt is compared line by line with the request and not with the cart, which by now
    // holds other goods.
    for (qsizetype i = 0; i < receipt.items.size(); ++i) {
        EXPECT_EQ(receipt.items[i]->product().variationId, sent["products"][i]["variation_id"].get<qint64>());
        EXPECT_EQ(receipt.items[i]->quantity(), sent["products"][i]["quantity"].get<double>());
    }
    EXPECT_DOUBLE_EQ(receipt.total, sent["final_total"].get<double>());
    EXPECT_EQ(receipt.invoiceNo, "INV-77");

    // Product 1 stood at two, one sold and one scanned since, so one stays. Product 2 was sold and
    // goes, product 3 is new: 10 + 7 gives the 17 below.
    ASSERT_EQ(sale->cart()->cartLines().size(), 2) << "what came in while sending is the next sale";
    EXPECT_EQ(sale->cart()->cartLines().at(0)->product().variationId, 1);
    EXPECT_EQ(sale->cart()->cartLines().at(0)->quantity(), 1);
    EXPECT_EQ(sale->cart()->cartLines().at(1)->product().variationId, 3);
    EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), 17);
    EXPECT_TRUE(sale->cart()->payments().isEmpty());
}

TEST_F(PosExactSaleTest, TheCashHandedOverForASaleThatWentThroughIsNotCountedAgainstTheNextOne)
{
    start();
    PosHomeBottomBarState *bar = home->bottomBar();
    for (const char *method : {"cash", "card"}) {
        SCOPED_TRACE(method);
        sale->clearCartForShortcut();
        test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
        bar->setPaidText(QStringLiteral("50"));
        // Scripted again in each round, so that the second method also gets an answer that waits.
        holdSaleReply();
        // Posts add up over both methods, so the wait counts from here and not from zero.
        const qsizetype before = salePosts().size();
        QCoro::Task<void> paying = bar->payAndComplete(QString::fromLatin1(method));
        ASSERT_TRUE(waitUntil([&] { return salePosts().size() == before + 1; }));
        // The next customer's first product, scanned while the answer is on its way.
        test::run(sale->cart()->addProductToCart(makeProduct(3, 7)));
        server.releasePiece();
        test::run(std::move(paying));

        ASSERT_EQ(sale->cart()->cartLines().size(), 1);
        EXPECT_EQ(bar->paidText(), QString()) << "the 50 was the sold customer's";
        EXPECT_EQ(bar->balanceLabel(), "remaining");
        // The new cart owes its full 7. Had the 50 stayed in the field, the bar would show 43 as
        // change and call the sale settled.
        EXPECT_DOUBLE_EQ(bar->balanceAmount(), 7);
        EXPECT_FALSE(bar->balanceSettled());
    }
}

// ---- 4. parked carts survive a sale -------------------------------------------------------------

TEST_F(PosExactSaleTest, ASessionSwitchWhileTheSaleIsOnItsWayEmptiesOnlyTheSoldSession)
{
    start();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    // The first cart stays behind as session_1 and this one becomes session_2. Going back to
    // session_1 afterwards makes it the cart that is sold.
    sale->openFreshCashierSession();
    test::run(sale->cart()->addProductToCart(makeProduct(2, 20)));
    sale->switchSession(QStringLiteral("session_1"));
    payCash(10);
    holdSaleReply();
    QCoro::Task<std::optional<PosSaleModel>> sending = sale->createSale();
    ASSERT_TRUE(waitUntil([this] { return salePosts().size() == 1; }));

    // The switch comes after the request and before its answer, so clearing whichever cart is
    // current at the answer would empty the wrong one.
    sale->switchSession(QStringLiteral("session_2"));
    server.releasePiece();
    ASSERT_TRUE(test::run(std::move(sending)));

    EXPECT_EQ(sale->currentSessionId(), "session_2");
    ASSERT_EQ(sale->cart()->cartLines().size(), 1) << "the parked cart that became current is kept";
    EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 2);
    ASSERT_EQ(sale->cashierSessions().size(), 1) << "the sold cart is closed, so it cannot be sold twice";
    EXPECT_EQ(sale->cashierSessions().first().id, "session_2");
}

// The cashier goes on with another cart while a sale is on its way and types what that cart's
// customer hands over: the answer empties the sold cart only, and the amount typed and the
// balance of the cart on screen stay as they were, whatever paid the first cart.
TEST_F(PosExactSaleTest, TheCartOnScreenKeepsItsTypedAmountAndBalanceWhenAnotherCartIsSold)
{
    start();
    PosHomeBottomBarState *bar = home->bottomBar();
    for (const char *way : {"cash", "card", "split"}) {
        SCOPED_TRACE(way);
        bar->clearPaidInput();
        sale->clearCartForShortcut();
        test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
        // The id is noted while the cart is still on screen; it is the one way to tell later that
        // this very session has been closed.
        const QString sold = sale->currentSessionId();
        holdSaleReply();
        const qsizetype before = salePosts().size();
        // Stays empty for the split way: completeSale() gives back a bool and no task, so there is
        // nothing to wait for at the end.
        std::optional<QCoro::Task<void>> paying;
        if (QLatin1String(way) == QLatin1String("split")) {
            std::unique_ptr<PosMultiPaymentDialogState> split(multiPayment());
            ASSERT_NE(split, nullptr);
            split->setAmount(0, QStringLiteral("10"));
            // The dialog state is destroyed at the end of this block with the answer still held
            // back, so the sale has to finish without it.
            ASSERT_TRUE(split->completeSale());
        } else {
            paying.emplace(bar->payAndComplete(QString::fromLatin1(way)));
        }
        ASSERT_TRUE(waitUntil([&] { return salePosts().size() == before + 1; }));

        sale->openFreshCashierSession();
        test::run(sale->cart()->addProductToCart(makeProduct(3, 7)));
        bar->setPaidText(QStringLiteral("20"));
        // 20 handed over for a cart of 7 gives 13 back. The same text is asked for again after the
        // first cart's answer.
        ASSERT_EQ(bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText(), QStringLiteral("change 13.00"));

        server.releasePiece();
        // Waits for the closed session as well as the end of sending, which works for all three
        // ways, including the split one that has no task.
        ASSERT_TRUE(waitUntil([&] {
            const auto sessions = sale->cashierSessions();
            return !sale->submitting()
                   && std::none_of(sessions.begin(), sessions.end(), [&](const PosCartSession &session) { return session.id == sold; });
        })) << "the first cart was not sold";
        if (paying)
            test::run(std::move(*paying));

        EXPECT_EQ(bar->paidText(), "20") << "the amount typed for the cart on screen";
        EXPECT_EQ(bar->balanceLabel() + QLatin1Char(' ') + bar->balanceText(), QStringLiteral("change 13.00"));
        EXPECT_TRUE(bar->balanceSettled());
        ASSERT_EQ(sale->cart()->cartLines().size(), 1);
        EXPECT_EQ(sale->cart()->cartLines().first()->product().variationId, 3);
    }
}

// ---- 5. an edit lands on its own line -----------------------------------------------------------

TEST_F(PosExactSaleTest, APendingInlineEditFollowsItsLineAndDiesWithIt)
{
    start();
    // The lines cost 10, 20 and 30 with one piece each, so a changed quantity or price shows at
    // once which line an edit reached.
    for (qint64 id : {1, 2, 3})
        test::run(sale->cart()->addProductToCart(makeProduct(id, 10.0 * double(id))));
    const auto quantities = [this] {
        QList<double> out;
        for (const PosCartLine &line : sale->cart()->cartLines())
            out << line->quantity();
        return out;
    };

    // Typed on the first line, which is removed before the edit lands.
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("5"));
    sale->cart()->removeProductFromCart(0);
    time.advance(PosSaleController::kEditDebounceMs);
    // Products 2 and 3 are left with one piece each. An edit bound to row 0 would have given
    // product 2 a quantity of 5.
    EXPECT_EQ(quantities(), (QList<double>{1, 1}));

    // Typed on the line of row 1, which moves up to row 0 meanwhile.
    sale->editLineInline(1, PosSaleController::PriceField, QStringLiteral("9"));
    // The rows are now products 2 and 3, and the price was typed on product 3. Removing product 2
    // moves it to row 0, where the 9 must arrive.
    sale->cart()->removeProductFromCart(0);
    time.advance(PosSaleController::kEditDebounceMs);
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    EXPECT_EQ(sale->cart()->cartLines().at(0)->product().variationId, 3);
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(0)->unitPriceIncTax(), 9);

    // Typed, then another session is opened and filled: its line is not the one typed on.
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("4"));
    sale->openFreshCashierSession();
    test::run(sale->cart()->addProductToCart(makeProduct(4, 40)));
    // The delay runs out while the other session is on screen. Its only line also sits at row 0,
    // so an edit kept by row number would change it.
    time.advance(PosSaleController::kEditDebounceMs);
    EXPECT_EQ(quantities(), (QList<double>{1}));
    sale->switchSession(QStringLiteral("session_1"));
    EXPECT_EQ(quantities(), (QList<double>{1})) << "the edit was dropped, not kept for later";

    // Typed, then the cart is cleared and a new line takes row 0.
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("6"));
    sale->clearCartForShortcut();
    test::run(sale->cart()->addProductToCart(makeProduct(5, 50)));
    time.advance(PosSaleController::kEditDebounceMs);
    EXPECT_EQ(quantities(), (QList<double>{1}));
}

// ---- 6. cash after a refused credit split is cash -----------------------------------------------

TEST_F(PosExactSaleTest, AFullPaymentAfterARefusedCreditSplitIsNoCreditSale)
{
    start();
    PosHomeBottomBarState *bar = home->bottomBar();
    // Rings up 100, pays 70 and leaves the rest to an advance row, which makes it a credit sale
    // that the server refuses. Both halves of the test start from the state this leaves behind: a
    // full cart still marked as credit.
    const auto refusedSplit = [&] {
        test::run(sale->cart()->addProductToCart(makeProduct(1, 100)));
        answer("POST", "/sales", {{"success", false}, {"message", "Credit not allowed"}}, 422);
        PosMultiPaymentDialogState *split = multiPayment();
        split->setAmount(0, QStringLiteral("70"));
        split->addRow();
        split->setMethod(1, QStringLiteral("advance"));
        const int before = int(salePosts().size());
        EXPECT_TRUE(split->completeSale());
        // completeSale() returns before the answer is in, so the wait covers both the new post and
        // the end of sending; the credit mark is read after that.
        EXPECT_TRUE(waitUntil([&] { return int(salePosts().size()) == before + 1 && !sale->submitting(); }));
        EXPECT_TRUE(sale->creditSale()) << "a refused sale keeps its payment intent";
        EXPECT_EQ(bodyOf(salePosts().last())["is_credit_sale"], 1);
        delete split;
        // Scripted only after the refusal has arrived, so the refused sale cannot pick up this
        // answer; the next attempt does.
        answer("POST", "/sales", envelope({{"id", 77}, {"invoice_no", "INV-77"}}));
    };

    refusedSplit();
    // Pays the same cart in full. The mark left by the split must be worked out again from this
    // payment, which covers the whole 100.
    test::run(bar->payAndComplete(QStringLiteral("cash")));
    kit::Json body = bodyOf(salePosts().last());
    EXPECT_EQ(body["is_credit_sale"], 0) << "the Cash button";
    EXPECT_DOUBLE_EQ(body["payment"][0]["amount"].get<double>(), 100);

    // The cash sale emptied the cart, so the lambda builds the refused split again and express
    // checkout starts from the same point.
    refusedSplit();
    test::run(sale->processExpressSale(QStringLiteral("card")));
    body = bodyOf(salePosts().last());
    EXPECT_EQ(body["is_credit_sale"], 0) << "express checkout";
    EXPECT_EQ(body["payment"][0]["method"], "card");
}

// ---- 7. no table of another location ------------------------------------------------------------

TEST_F(PosExactSaleTest, ASaleRungUpWhileTheNewLocationsTablesLoadCarriesNoTableOrWaiter)
{
    start();
    restaurant->selectTableAt(0);
    restaurant->selectWaiterAt(0);
    test::ScriptedReply held;
    // The new location's table list is held half sent, which keeps the time between the change of
    // location and its tables open for a whole sale.
    held.pieces = {QByteArray(R"({"success": true, )"), QByteArray(R"("data": [{"id": 4, "name": "T4"}]})")};
    server.on("GET", "/api/pos/v1/restaurant/tables", held);
    context->changeLocation(2);
    ASSERT_TRUE(waitUntil([this] { return !requestsTo("GET", "/restaurant/tables").isEmpty(); }));
    // The choice is gone as soon as the new list is asked for, not when it arrives; until then the
    // old table would belong to another location.
    EXPECT_FALSE(restaurant->hasSelectedTable());
    EXPECT_FALSE(restaurant->hasSelectedWaiter());

    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    payCash(10);
    ASSERT_TRUE(test::run(sale->createSale()));
    const kit::Json body = bodyOf(salePosts().first());
    EXPECT_EQ(body["location_id"], 2);
    // The keys must be absent altogether, not sent as null or zero.
    EXPECT_FALSE(body.contains("res_table_id"));
    EXPECT_FALSE(body.contains("res_waiter_id"));

    server.releasePiece();
    ASSERT_TRUE(waitUntil([this] {
        return restaurant->tablesStatus() == StatusRequest::success && restaurant->waitersStatus() == StatusRequest::success
               && requestsTo("GET", "/restaurant/waiters").size() == 1;
    }));
    // Gives late events a chance to run, so a choice put back after the lists have loaded would
    // still be caught.
    test::processEvents(20);
    EXPECT_FALSE(restaurant->hasSelectedTable()) << "the sale in between cleared the choice; it does not come back";
    EXPECT_FALSE(restaurant->hasSelectedWaiter());
}

// ---- 8. no location 0 by overflow -----------------------------------------------------------------

TEST_F(PosExactSaleTest, ALocationWhoseIdIsOutOfRangeIsSkipped)
{
    serveOpenRegister();
    // The first id is 2 to the power of 64, too large for 64 bits. The second, 4294967297, would
    // turn into 1 if cut to 32 bits and pass for a real location. The third is no number.
    answer("GET", "/locations",
           envelope(kit::Json::parse(R"([{"id": 18446744073709551616, "name": "Overflow"}, {"id": 4294967297, "name": "Wide"},
                                         {"id": "x", "name": "Word"}, {"id": 2, "name": "North"}])")));
    startEngine();
    ASSERT_TRUE(waitUntil([this] { return context->locations().size() == 1; }));
    EXPECT_EQ(context->locations().first().name, "North");
    // The first usable location becomes the current one, and the tables request below shows that
    // its id is also what gets sent.
    EXPECT_EQ(context->locationId(), 2);
    test::run(restaurant->loadTables());
    ASSERT_FALSE(requestsTo("GET", "/restaurant/tables").isEmpty());
    EXPECT_EQ(requestsTo("GET", "/restaurant/tables").last().query, "location_id=2");
}

// ---- 9. the price shown is the price charged ----------------------------------------------------

TEST_F(PosExactSaleTest, TheCardShowsThePriceTheCartCharges)
{
    serveOpenRegister();
    answer("GET", "/discounts",
           {{"data", kit::Json::array({test::ruleJson(1, "Tenth off", 5, "percentage", 10, {{"variations", {1}}}),
                                       test::ruleJson(2, "Two off", 1, "fixed", 2, {{"variations", {2}}})})}});
    const auto product = [](qint64 id, double price) {
        // The product id is kept apart from the variation id by 1000, so a rule matched by the
        // wrong one of them would not be found.
        return kit::Json{{"id", id}, {"product_id", id + 1000}, {"variation_id", id}, {"name", "P" + std::to_string(id)},
                         {"selling_price", price}, {"selling_price_inc_tax", price}, {"qty_available", 5}};
    };
    answer("GET", "/products/suggestion", envelope(kit::Json::array({product(1, 6.90), product(2, 10)})));
    startEngine();
    test::run(sale->payments()->loadPaymentOptions(1));
    test::run(catalogue->loadProducts());
    // Rules and products load separately, so both are waited for; a card read before the rules are
    // in would show the full price.
    ASSERT_TRUE(waitUntil([this] { return discounts->discounts().size() == 2 && catalogue->filteredProducts().size() == 2; }));
    const auto card = [this](int row) { return catalogue->filteredProductsModel()->get(row); };

    for (int row : {0, 1})
        test::run(sale->cart()->addProductToCart(catalogue->filteredProducts().at(row)));
    ASSERT_EQ(sale->cart()->cartLines().size(), 2);
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        // Both sides are compared as formatted text, since that is what the customer sees, and the
        // cart's unit price is taken after its discount.
        EXPECT_EQ(card(row).value("priceText").toString(), sale->formatAmount(sale->cart()->cartLines().at(row)->unitPriceIncTax()));
    }
    // Ten percent off 6.90 would be 6.21, but the cart charges 6.90, so the card must show that
    // and no discount sign.
    EXPECT_EQ(card(0).value("priceText").toString(), "6.90") << "a percentage rule gives a new line no discount";
    EXPECT_FALSE(card(0).value("hasDiscount").toBool());
    EXPECT_EQ(card(1).value("priceText").toString(), "8.00");
    EXPECT_EQ(card(1).value("originalPriceText").toString(), "10.00");

    payCash(sale->cart()->finalTotal());
    ASSERT_TRUE(test::run(sale->createSale()));
    const kit::Json lines = bodyOf(requestsTo("POST", "/sales").last())["products"];
    // The request agrees with the cards: nothing off the first line, and the fixed 2 off the
    // second, which takes it from 10 to 8.
    EXPECT_EQ(lines[0]["line_discount_amount"], 0.0);
    EXPECT_EQ(lines[1]["line_discount_amount"], 2.0);
}

// ---- 11. the side menu's run-once guard -----------------------------------------------------------

TEST_F(PosExactSaleTest, ASecondFastTapOnASideMenuEntryOpensNothingMore)
{
    kit::Container &di = kit::Container::instance();
    kit::Router *router = di.put(std::make_unique<kit::Router>(di), true);
    router->setRoutes({kit::RouteDefinition(QStringLiteral("/pos/cashier"), QUrl()), kit::RouteDefinition(QStringLiteral("/pos/sales"), QUrl()),
                       kit::RouteDefinition(QStringLiteral("/pos/expenses"), QUrl())});
    router->offAllNamed(QStringLiteral("/pos/cashier"));
    PosDrawerController drawer;

    drawer.openEntry(QStringLiteral("sales"), QStringLiteral("/pos/sales"));
    drawer.openEntry(QStringLiteral("sales"), QStringLiteral("/pos/sales"));
    // The guard covers the whole menu and not just the entry tapped: with sales open, a tap on
    // expenses does nothing either. Depth 2 is the cashier screen and one page above it.
    drawer.openEntry(QStringLiteral("expenses"), QStringLiteral("/pos/expenses"));
    EXPECT_EQ(router->depth(), 2);
    EXPECT_EQ(router->currentRoute(), "/pos/sales");

    router->back();
    drawer.openEntry(QStringLiteral("expenses"), QStringLiteral("/pos/expenses"));
    EXPECT_EQ(router->currentRoute(), "/pos/expenses") << "back on the cashier screen the menu answers again";
    EXPECT_EQ(router->depth(), 2);

    // This route is not in the table set above, so the tap opens nothing. It is tried once over an
    // open page and once from the cashier screen, and sales must still open afterwards.
    drawer.openEntry(QStringLiteral("nowhere"), QStringLiteral("/no/such/route"));
    router->back();
    drawer.openEntry(QStringLiteral("nowhere"), QStringLiteral("/no/such/route"));
    drawer.openEntry(QStringLiteral("sales"), QStringLiteral("/pos/sales"));
    EXPECT_EQ(router->currentRoute(), "/pos/sales") << "a route that did not open holds nothing";
}

} // namespace
