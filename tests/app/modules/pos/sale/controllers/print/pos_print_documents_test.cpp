// The print engine's documents as the point of sale fills them: cart lines become receipt and
// kitchen ticket items (the unit price with tax the cart charges, the unit, the modifiers), and
// the register's shift details become the shift report, payment methods in the server's order.
#include "app/core/printing/templates/cashier_receipt_template.h"
#include "app/core/printing/templates/kot_ticket_template.h"
#include "app/modules/pos/sale/controllers/print/pos_print_documents.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// Checks how cart lines and shift details are turned into the documents the print templates lay
// out. Lines are built in memory and passed through the pos_print converters; the items are
// checked first, then the text the receipt and kitchen templates make of them. This keeps two
// duties apart: the converters pass names and modifiers on as they stand, and the templates trim
// them. The shift report is compared field by field with the JSON it was parsed from, including
// what happens to values the JSON lacks.
PosCartLine cartLine(const QString &name, double price, double quantity, std::optional<double> taxRate = std::nullopt,
                     const QString &unit = QString(), const QStringList &modifiers = {},
                     std::optional<QString> nameEn = std::nullopt)
{
    PosProductModel product;
    product.name = name;
    product.taxRate = taxRate;
    product.nameEn = nameEn;
    // An empty unit leaves the product without one, rather than with a unit whose name is blank.
    if (!unit.isEmpty())
        product.unit = PosProductUnit{1, unit};
    QList<PosModifierVariation> options;
    // The size before the append gives the id, so modifiers are numbered from 1 in the order
    // given.
    for (const QString &modifier : modifiers)
        options << PosModifierVariation{qint64(options.size() + 1), modifier, 0, std::nullopt, QString()};
    return std::make_shared<PosCartItem>(product, price, quantity, 0, options);
}

TEST(PosPrintDocumentsTest, ReceiptItemsCarryTheUnitPriceWithTax)
{
    // The price is before tax: 30 at 15 % gives 34.5, and a missing rate or a rate of 0 leaves the
    // price alone. The last case comes to about 9.9999998 unrounded, too far from 10 for
    // EXPECT_DOUBLE_EQ, so it passes only if the price with tax is rounded.
    struct Case {
        const char *name;
        double price;
        std::optional<double> taxRate;
        double unitPriceWithTax;
    } cases[] = {
        {"15 %", 30, 15, 34.5},
        {"no rate", 4, std::nullopt, 4},
        {"zero rate", 8, 0, 8},
        // 10.00 typed with tax at 15 % is 8.70 + 1.30: the receipt prints the 10.00 the cart
        // charges, not 8.70 with 15 % added (10.01).
        {"a price typed with tax", 8.695652, 15, 10},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A quantity of 3 would show up in the price if the item carried the line total instead of
        // the price of one unit.
        const PosCartLine line = cartLine(QStringLiteral("x"), c.price, 3, c.taxRate);
        const CashierReceiptItem item = pos_print::cashierReceiptItem(*line);
        EXPECT_DOUBLE_EQ(item.unitPriceWithTax, c.unitPriceWithTax);
        // Also compared with the cart's own figure, so that the receipt and the amount charged
        // can't drift apart.
        EXPECT_DOUBLE_EQ(item.unitPriceWithTax, line->unitPriceIncTax());
        EXPECT_EQ(item.quantity, 3);
        EXPECT_EQ(item.unit, QString());
    }

    // On paper: the name trimmed, the quantity with the unit, the price with tax and the total.
    CashierReceiptDocument receipt;
    receipt.items = pos_print::cashierReceiptItems(
        {cartLine(QStringLiteral("  عصير برتقال  "), 30, 2, 15, QStringLiteral("حبة")), cartLine(QStringLiteral("خبز"), 4, 1.5)});
    ASSERT_EQ(receipt.items.size(), 2);
    // The item still has its outer spaces; the trimmed name is expected only in the printed lines
    // below.
    EXPECT_EQ(receipt.items[0].name, QStringLiteral("  عصير برتقال  "));
    EXPECT_EQ(receipt.items[0].unit, QStringLiteral("حبة"));
    QStringList texts;
    for (const PrintLine &line : CashierReceiptTemplate::build(receipt, 80))
        texts << line.text;
    // Each column closed by a left-to-right mark.
    const auto row = [](const QString &qty, const QString &price, const QString &total) {
        const QChar mark(0x200E);
        return qty.rightJustified(3) + mark + QStringLiteral("  ") + price.rightJustified(11) + mark + QStringLiteral("  ") + total.rightJustified(12) + mark;
    };
    const qsizetype name = texts.indexOf(QStringLiteral("عصير برتقال"));
    // Without this stop a missing name would give -1, and the check below would compare the very
    // first printed line.
    ASSERT_GE(name, 0);
    // The figures stand on the line after the name: 2 × 34.50 = 69.00. The whole quantity prints
    // without decimals, while the 1.5 below prints as 1.50.
    EXPECT_EQ(texts[name + 1], row(QStringLiteral("2 حبة"), QStringLiteral("34.50"), QStringLiteral("69.00")));
    EXPECT_TRUE(texts.contains(row(QStringLiteral("1.50"), QStringLiteral("4.00"), QStringLiteral("6.00"))));
}

TEST(PosPrintDocumentsTest, KitchenItemsCarryModifiersAndTheEnglishName)
{
    // The first line has a modifier with outer spaces and an empty one, the second an English name
    // with spaces, and the third has neither modifiers nor an English name.
    const QList<KitchenTicketItem> items = pos_print::kitchenTicketItems(
        {cartLine(QStringLiteral("برجر"), 20, 1.5, std::nullopt, QString(), {QStringLiteral(" جبن "), QString()}),
         cartLine(QStringLiteral("قهوة"), 5, 2.5, 15, QString(), {QStringLiteral("حليب")}, QStringLiteral(" Coffee ")),
         cartLine(QStringLiteral("ماء"), 1, 1)});
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].name, QStringLiteral("برجر"));
    // The empty modifier is still in the item. It is the ticket that drops it, since the printed
    // line ends after the first modifier.
    EXPECT_EQ(items[0].modifiers, (QStringList{QStringLiteral(" جبن "), QString()}));
    EXPECT_EQ(items[0].quantity, 1.5);
    EXPECT_EQ(items[1].nameEn, QStringLiteral(" Coffee "));
    EXPECT_EQ(items[2].nameEn, QString());
    EXPECT_TRUE(items[2].modifiers.isEmpty());

    KitchenTicketDocument ticket;
    ticket.items = items;
    ticket.receiptTemplate = QStringLiteral("arabic_english");
    QStringList texts;
    for (const PrintLine &line : KotTicketTemplate::build(ticket, 80))
        texts << line.text;
    // The list is searched for whole lines, so the modifiers must be joined to the name with a
    // dash, the spaces trimmed, and the English name printed on a line of its own.
    for (const QString &text : {QStringLiteral("برجر - جبن"), QStringLiteral("قهوة - حليب"), QStringLiteral("Coffee")})
        EXPECT_TRUE(texts.contains(text)) << text.toStdString();
}

TEST(PosPrintDocumentsTest, ShiftReportFromTheShiftDetails)
{
    QString error;
    // Cash is listed before card, which isn't alphabetical, so the order checked below shows that
    // the methods are not sorted by name. Tax and discount sit one level down, in
    // transaction_details.
    const auto details = PosShiftDetailsModel::fromJson(kit::Json::parse(R"({"status": "close", "open_time": "2024-03-05 08:00",
        "close_time": "18:00", "user_name": "سارة", "location_name": "فرع العليا", "closing_amount": 240, "closing_note": "ok",
        "cash_in_hand": 100, "total_sale": 250.5, "total_expense": 10, "total_refund": 7, "total_cash": 150,
        "transaction_details": {"total_tax": 32.67, "total_discount": 5},
        "payment_methods_breakdown": {"cash": {"sale": 150, "expense": 10, "refund": 3}, "card": {"sale": 100.5, "refund": 4}}})"),
                                                        &error);
    ASSERT_TRUE(details) << error.toStdString();
    const ShiftReportDocument report = pos_print::shiftReportDocument(*details);
    EXPECT_EQ(report.status, QStringLiteral("close"));
    EXPECT_EQ(report.userName, QStringLiteral("سارة"));
    EXPECT_EQ(report.locationName, QStringLiteral("فرع العليا"));
    EXPECT_EQ(report.openTime, QStringLiteral("2024-03-05 08:00"));
    EXPECT_EQ(report.closeTime, QStringLiteral("18:00"));
    EXPECT_EQ(report.closingAmount, 240);
    EXPECT_EQ(report.closingNote, QStringLiteral("ok"));
    EXPECT_EQ(report.cashInHand, 100);
    EXPECT_EQ(report.totalCash, 150);
    EXPECT_EQ(report.totalRefund, 7);
    EXPECT_EQ(report.totalExpense, 10);
    EXPECT_EQ(report.totalSale, 250.5);
    EXPECT_EQ(report.totalTax, 32.67);
    EXPECT_EQ(report.totalDiscount, 5);
    // Stops the test before the two entries are taken by index.
    ASSERT_EQ(report.paymentMethods.size(), 2);
    const ShiftReportPaymentMethod &cash = report.paymentMethods[0];
    const ShiftReportPaymentMethod &card = report.paymentMethods[1];
    EXPECT_EQ(cash.method, QStringLiteral("cash"));
    // Compared as sale, refund, expense, while the JSON lists expense before refund; swapped
    // fields would show as 10 and 3.
    EXPECT_EQ((std::array{cash.sale, cash.refund, cash.expense}), (std::array{150.0, 3.0, 10.0}));
    EXPECT_EQ(card.method, QStringLiteral("card"));
    // The card entry has no expense in the JSON, and the report gives 0 for it.
    EXPECT_EQ((std::array{card.sale, card.refund, card.expense}), (std::array{100.5, 4.0, 0.0}));

    // What the server leaves out stays out of the report.
    const auto open = PosShiftDetailsModel::fromJson(kit::Json::parse(R"({"status": "open", "open_time": "08:00"})"), &error);
    ASSERT_TRUE(open) << error.toStdString();
    const ShiftReportDocument bare = pos_print::shiftReportDocument(*open);
    // These fields stay unset rather than becoming 0 or empty text, so a missing closing amount
    // can be told from a closing amount of zero.
    EXPECT_FALSE(bare.userName || bare.locationName || bare.closeTime || bare.closingAmount || bare.closingNote);
    EXPECT_TRUE(bare.paymentMethods.isEmpty());
}

} // namespace
