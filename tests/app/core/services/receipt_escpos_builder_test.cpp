// The text-mode receipt: rows of columns in twelfths, the name cut and its spill-over, and
// the refusal of what the printer's font cannot print.
#include "app/core/services/receipt_escpos_builder.h"

#include <gtest/gtest.h>

namespace {

QByteArray hex(const char *text) { return QByteArray::fromHex(text); }

ReceiptPayload payload(int paper = 80)
{
    ReceiptPayload p;
    p.storeName = QStringLiteral(" Corner Shop ");
    p.invoiceNo = QStringLiteral("INV-1");
    p.dateTime = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
    p.lines = {ReceiptLine{QStringLiteral("Orange juice 1L"), 2, 3.5, 7}};
    p.subtotal = 7;
    p.vat = 1.05;
    p.total = 8.05;
    p.paperMm = paper;
    return p;
}

TEST(ReceiptEscPosBuilderTest, RowsAreColumnsInTwelfthsOfTheLine)
{
    EscPosGenerator generator(EscPosPaper::mm80, EscPosProfile::load(QStringLiteral("default")));
    // "Invoice:" bold at the left of 4/12; the value right-aligned in 8/12, ending 5 dots
    // before the line's end (575 - 5 - 5 * 12 = 510).
    EXPECT_EQ(ReceiptEscPosBuilder::kv(generator, QStringLiteral("Invoice"), QStringLiteral("INV-1")).toHex(' ').toStdString(),
              (hex("1b2400001b45011c2e") + "Invoice:" + hex("1b24fe011b61321b45001c2e") + "INV-1" + "\n").toHex(' ').toStdString());

    // Widths must add up to 12, each between 1 and 12.
    const EscPosStyles plain;
    EXPECT_THROW(generator.row({EscPosColumn{QStringLiteral("a"), 6, plain}, EscPosColumn{QStringLiteral("b"), 5, plain}}), std::exception);
    EXPECT_THROW(generator.row({EscPosColumn{QStringLiteral("a"), 13, plain}, EscPosColumn{QStringLiteral("b"), -1, plain}}), std::exception);
    try {
        generator.row({EscPosColumn{QStringLiteral("a"), 6, plain}, EscPosColumn{QStringLiteral("b"), 7, plain}});
    } catch (const std::exception &e) {
        EXPECT_STREQ(e.what(), "Total columns width must be equal to 12");
    }
}

TEST(ReceiptEscPosBuilderTest, LongNamesAreCutThenSpillIntoAFollowUpRow)
{
    struct Case {
        int paper;
        const char *shown;  // the part printed on the row
        const char *spill;  // the part on the follow-up row
    } cases[] = {
        // 80 mm: item column 6/12 (0 to 287 dots) holds (287 - 5) / 12 = 23 of the 26 kept characters.
        {80, "ABCDEFGHIJKLMNOPQRSTUVW", "XYZ"},
        // 58 mm: item column 5/12 (0 to 159 dots) holds (159 - 5) / 12 = 12 of the 18 kept characters.
        {58, "ABCDEFGHIJKL", "MNOPQR"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paper);
        ReceiptPayload p = payload(c.paper);
        p.lines = {ReceiptLine{QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), 1, 2, 2}};
        const QByteArray bytes = ReceiptEscPosBuilder::buildReceiptBytes(p);
        EXPECT_TRUE(bytes.contains(hex("1b2400001c2e") + c.shown + hex("1b24")));
        // The follow-up row starts a line of its own, at the item column.
        EXPECT_TRUE(bytes.contains(QByteArray("\n") + hex("1b2400001b61301b45001c2e") + c.spill + hex("1b24")));
        EXPECT_FALSE(bytes.contains(QByteArray(c.spill) + "0"));
    }
}

TEST(ReceiptEscPosBuilderTest, WholeReceipt)
{
    ReceiptPayload p = payload();
    p.headerLine1 = QStringLiteral("  ");
    p.headerLine2 = QStringLiteral("Main street");
    const QByteArray bytes = ReceiptEscPosBuilder::buildReceiptBytes(p);
    EXPECT_TRUE(bytes.startsWith(hex("1b2400001b61311b45011d21111c2e") + "Corner Shop\n"));
    EXPECT_TRUE(bytes.contains(hex("1b2400001b45001d21001c2e") + "Main street\n"));
    EXPECT_TRUE(bytes.contains("2024-03-05 09:07"));
    EXPECT_FALSE(bytes.contains("Cashier:"));
    EXPECT_FALSE(bytes.contains("Customer:"));
    EXPECT_TRUE(bytes.contains(QByteArray(48, '.')));
    EXPECT_TRUE(bytes.contains(QByteArray(48, '=')));
    EXPECT_TRUE(bytes.contains("2 x 3.50\n" + hex("1b6401")));
    EXPECT_TRUE(bytes.contains(hex("1d2111") + hex("1c2e") + "8.05\n"));  // TOTAL at double size
    EXPECT_TRUE(bytes.endsWith(hex("1b6401") + hex("1b2400001b61311b45001d21001c2e") + "THANK YOU\n" + hex("1b6402") +
                               QByteArray(5, '\n') + hex("1d5630")));

    ReceiptPayload discounted = p;
    discounted.discount = 12.5;
    EXPECT_EQ(ReceiptEscPosBuilder::buildReceiptBytes(discounted), bytes);

    ReceiptPayload arabic = p;
    arabic.customerName = QStringLiteral("عميل");
    EXPECT_THROW(ReceiptEscPosBuilder::buildReceiptBytes(arabic), std::exception);
}

} // namespace
