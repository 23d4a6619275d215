// The documents' templates as tables of behaviour: which lines appear, in what words, style,
// alignment and order. They are pure functions of their inputs (and of the clock for the
// print time).
#include "app/core/printing/templates/cashier_receipt_template.h"
#include "app/core/printing/templates/kot_ticket_template.h"
#include "app/core/printing/templates/shift_report_template.h"
#include "app/core/printing/utils/order_no_util.h"
#include "app/core/printing/utils/print_format.h"
#include "support/test_env.h"

#include "print_lines_support.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using printtest::find;
using printtest::texts;

// Builds receipts, kitchen tickets and shift reports from hand-filled documents and compares the
// returned lines by text, style and position. Where the print time appears, a test::VirtualTime
// holds the clock still so that whole tickets can be compared exactly. The last test goes further
// and lays the lines out, to compare where characters land on paper. countStarting looks at the
// raw text, so a line that opens with an isolate mark does not match its prefix, whereas find and
// texts remove those marks first.
int countStarting(const QList<PrintLine> &lines, const QString &prefix)
{
    int n = 0;
    for (const PrintLine &line : lines)
        n += line.text.startsWith(prefix) ? 1 : 0;
    return n;
}

// The struct is filled by position as name, nameEn, modifiers, quantity, which is not the order of
// the parameters here. Reordering the fields of KitchenTicketItem means changing this line too.
KitchenTicketItem ticketItem(const QString &name, double quantity, const QStringList &modifiers = {}, const QString &nameEn = QString())
{
    return KitchenTicketItem{name, nameEn, modifiers, quantity};
}

TEST(PrintFormatTest, NumbersAndOrderNumbers)
{
    // Rounding follows the decimal value as it is written, not the binary one beneath it: 2.675 is
    // stored slightly low, yet must give 2.68. Each format rounds from the value itself and not
    // from another format's result: 0.49499999999999994 is 0.50 as money but 0 as a whole number,
    // where rounding the 0.50 again would give 1. A result of zero carries no minus sign, as
    // -0.001 shows.
    struct Case {
        double value;
        const char *money;
        const char *quantity;
        const char *whole;
    } cases[] = {
        // A quantity keeps up to four places: 0.125 kg at 40.00 is the 5.00 printed beside it.
        {0, "0.00", "0", "0"},          {2.675, "2.68", "2.675", "3"},   {1.005, "1.01", "1.005", "1"},
        {0.125, "0.13", "0.125", "0"},   {-0.125, "-0.13", "-0.125", "0"}, {1.5, "1.50", "1.50", "2"},
        {2.0000000001, "2.00", "2", "2"}, {2.0001, "2.00", "2.0001", "2"}, {1999.995, "2000.00", "1999.995", "2000"},
        {34.49999999999999, "34.50", "34.50", "35"}, {1234567.5, "1234567.50", "1234567.50", "1234568"},
        {0.105, "0.11", "0.105", "0"}, {0.49499999999999994, "0.50", "0.495", "0"}, // 3 x 1.65 x 10 %
        {-0.001, "0.00", "-0.001", "0"}, {0.33333, "0.33", "0.3333", "0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PrintFormat::money(c.value), QString::fromLatin1(c.money));
        EXPECT_EQ(PrintFormat::quantity(c.value), QString::fromLatin1(c.quantity));
        EXPECT_EQ(PrintFormat::whole(c.value), QString::fromLatin1(c.whole));
    }
    // A half goes away from zero on the negative side too, while -0.125 in the table is nearer to
    // zero and gives a plain 0.
    EXPECT_EQ(PrintFormat::whole(-0.5), "-1");

    // The results fit the last two digits read as a number: 123 gives 23 and 9223372036854775807
    // gives 7. Where that is zero, as for 100 and 200, the number is 1. It is also 1 when there
    // are no digits, or more than a 64-bit integer holds. A blank invoice number gives an empty
    // order number, which lets a template leave the line out.
    struct Order {
        const char *invoice;
        const char *number;
    } orders[] = {{"TEST-2024-001", "1"}, {"INV-123", "23"}, {"INV100", "1"}, {"200", "1"}, {"INV-ABC", "1"},
                  {"", ""}, {"   ", ""}, {" INV-7 ", "7"}, {"X99999999999999999999999", "1"}, {"A-9223372036854775807", "7"}};
    for (const Order &o : orders)
        EXPECT_EQ(OrderNoUtil::fromInvoiceNo(QString::fromLatin1(o.invoice)), QString::fromLatin1(o.number)) << o.invoice;
}

TEST(CashierReceiptTemplateTest, OptionalLinesAndItemValues)
{
    CashierReceiptDocument full;
    full.cashierName = QStringLiteral(" أحمد ");
    full.commercialRegistrationNumber = QStringLiteral("1010");
    full.dateTime = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
    full.invoiceNo = QStringLiteral("INV-2024-0123");
    // The third price tells two ways of totalling apart: 3 x 3.333 is 9.999 and would print as
    // 10.00, while the expected 9.99 comes from the rounded price.
    full.items = {CashierReceiptItem{QStringLiteral("  عصير برتقال  "), 2, QStringLiteral("حبة"), 34.5},
                  CashierReceiptItem{QStringLiteral("خبز"), 1.5, QString(), 4}, CashierReceiptItem{QStringLiteral("ماء"), 3, QString(), 3.333}};
    full.orderType = QStringLiteral("سفري");
    full.discount = 5;
    full.subtotal = 100;
    full.tax = 15;
    full.netTotal = 110;
    full.paymentMethod = QStringLiteral("نقدي");
    full.storeName = QStringLiteral("متجر");
    full.tableName = QStringLiteral("T4");
    full.taxNumber = QStringLiteral("3001");

    const QList<PrintLine> lines = CashierReceiptTemplate::build(full, 80);
    // These are the lines above the item table, in order. On 80 mm paper the double rule has 48
    // characters and the dashed one 46. The cashier's name is trimmed, and order number 23 is
    // derived from the invoice number's 0123.
    EXPECT_EQ(texts(lines).mid(0, 12), (QStringList{
        QStringLiteral("متجر"), QStringLiteral("فاتورة ضريبية مبسطة"), QString(48, QChar(0x2550)),
        QStringLiteral("الرقم الضريبي: 3001"), QStringLiteral("التاريخ: 2024-03-05 09:07:03"), QStringLiteral("الكاشير: أحمد"),
        QStringLiteral("نوع الطلب: سفري"), QStringLiteral("الطاولة: T4"), QStringLiteral("رقم الفاتورة: INV-2024-0123"),
        QStringLiteral("رقم الطلب: 23"), QStringLiteral("السجل التجاري: 1010"), QString(46, QLatin1Char('-'))}));
    EXPECT_EQ(lines[0].style.fontSize, 37);
    // Index 10 is the registration number, the last line before the dashed rule, so its larger gap
    // sets the rule apart.
    EXPECT_EQ(lines[10].gapAfter, 12);
    // Each column closed by a left-to-right mark, so a unit's Arabic name keeps the figures after
    // it in their order.
    const QChar mark(0x200E);
    // The headings share the rows' column widths: " Unit Price" fills 11 characters and "  Line
    // Total" fills 12, and the two-space separators bring the visible gaps to three and four
    // spaces.
    const PrintLine *heads = find(lines, QStringLiteral("Qty") + mark + QStringLiteral("   Unit Price") + mark + QStringLiteral("    Line Total") + mark);
    ASSERT_NE(heads, nullptr);
    EXPECT_EQ(heads->textDirection, Qt::LeftToRight);
    EXPECT_EQ(heads->align, PrintAlign::left);

    const PrintLine *name = find(lines, QStringLiteral("عصير برتقال"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->maxLines, 4);
    // Quantity, unit price with tax and line total, padded to 3, 11 and 12 characters.
    const auto row = [mark](const QString &qty, const QString &price, const QString &total) {
        // rightJustified pads but does not cut, so "2 حبة", five characters in a column of three,
        // stays whole and pushes the rest of its row to the right.
        return qty.rightJustified(3) + mark + QStringLiteral("  ") + price.rightJustified(11) + mark + QStringLiteral("  ") + total.rightJustified(12) + mark;
    };
    // The figures stand on the line directly after the item's name, so the next list element is
    // read. Its text is compared with all marks still in it.
    EXPECT_EQ((name + 1)->text, row(QStringLiteral("2 حبة"), QStringLiteral("34.50"), QStringLiteral("69.00")));
    EXPECT_NE(find(lines, row(QStringLiteral("1.50"), QStringLiteral("4.00"), QStringLiteral("6.00"))), nullptr);
    // The line total is the quantity times the price printed: 3 x 3.33.
    EXPECT_NE(find(lines, row(QStringLiteral("3"), QStringLiteral("3.33"), QStringLiteral("9.99"))), nullptr);
    // The totals read top down: 100.00 - 5.00 + 15.00 = 110.00.
    const QStringList all = texts(lines);
    const QList<qsizetype> order{all.indexOf(QStringLiteral("الإجمالي قبل الضريبة: 100.00")), all.indexOf(QStringLiteral("الخصم: 5.00")),
                                 all.indexOf(QStringLiteral("ضريبة القيمة المضافة 15%: 15.00")), all.indexOf(QStringLiteral("صافي الفاتورة: 110.00"))};
    // indexOf gives -1 for a missing line. With the first index at least 0, a later -1 would break
    // the ascending order, so the two checks together also prove that all four lines are present.
    EXPECT_GE(order[0], 0);
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end())) << all.join('|').toStdString();
    const PrintLine *discount = find(lines, QStringLiteral("الخصم: 5.00"));
    ASSERT_NE(discount, nullptr);
    EXPECT_EQ(discount->textDirection, Qt::LeftToRight);
    EXPECT_NE(find(lines, QStringLiteral("ضريبة القيمة المضافة 15%: 15.00")), nullptr);
    EXPECT_EQ(find(lines, QStringLiteral("صافي الفاتورة: 110.00"))->style.fontSize, 37);
    EXPECT_NE(find(lines, QStringLiteral("طريقة الدفع: نقدي")), nullptr);
    EXPECT_EQ(texts(lines).last(), QString(48, QChar(0x2550)));

    // The bare minimum: blank optional texts, a tiny discount, 58 mm paper.
    CashierReceiptDocument bare = full;
    // Starting from a copy of the full receipt, some texts are set to spaces and others emptied,
    // as both must count as absent. The items and totals stay as they were.
    bare.cashierName = QStringLiteral("  ");
    bare.commercialRegistrationNumber.clear();
    bare.orderType = QStringLiteral(" ");
    bare.tableName.clear();
    bare.taxNumber.clear();
    bare.paymentMethod.clear();
    bare.invoiceNo = QStringLiteral("  ");
    // This discount is above zero but would print as 0.00, so the receipt must treat it as no
    // discount and drop the line.
    bare.discount = 0.00005;
    const QList<PrintLine> short58 = CashierReceiptTemplate::build(bare, 58);
    for (const QString &prefix : {QStringLiteral("الرقم الضريبي"), QStringLiteral("الكاشير"), QStringLiteral("نوع الطلب"),
                                  QStringLiteral("الطاولة"), QStringLiteral("رقم الطلب"), QStringLiteral("السجل التجاري"),
                                  QStringLiteral("الخصم"), QStringLiteral("طريقة الدفع")})
        EXPECT_EQ(countStarting(short58, prefix), 0) << prefix.toStdString();
    // A blank invoice number keeps its line: one space belongs to the label and two to the value.
    // The order number derived from it is empty, so that line is among the absent ones above.
    EXPECT_NE(find(short58, QStringLiteral("رقم الفاتورة:   ")), nullptr);  // the invoice number untrimmed
    EXPECT_NE(find(short58, QStringLiteral("Qty") + mark + QStringLiteral(" Unit Price") + mark + QStringLiteral(" Line Total") + mark), nullptr);
    EXPECT_EQ(short58[0].style.fontSize, 31);
    // The narrow paper takes a double rule of 30 characters instead of 48.
    EXPECT_EQ(short58[2].text, QString(30, QChar(0x2550)));
}

// The ticket's time line comes from the clock, so the clock has to stand still before any ticket
// is built. GoogleTest creates a new fixture object for each test, which puts the virtual time in
// place before the body runs and ends it afterwards.
class KotTicketTemplateTest : public ::testing::Test
{
protected:
    test::VirtualTime time;  // 2026-01-01 09:00
};

TEST_F(KotTicketTemplateTest, ArabicOnlyForm)
{
    // Modifiers are trimmed and blank ones dropped before they are joined to the name: the first
    // item becomes "برجر - جبن", and the second, with nothing but spaces, keeps its bare name
    // without a dash.
    const QList<KitchenTicketItem> items{ticketItem(QStringLiteral("برجر"), 1.5, {QStringLiteral(" جبن "), QString()}),
                                         ticketItem(QStringLiteral("شاي"), 3, {QStringLiteral("  ")})};
    KitchenTicketDocument params;
    params.items = items;
    params.title = QStringLiteral(" طلب مطبخ ");
    params.invoiceNo = QStringLiteral(" INV-42 ");
    params.tableName = QStringLiteral("T1");
    params.waiterName = QStringLiteral("سالم");
    // An empty mode and "english" must give the same ticket as "arabic"; the bilingual form is
    // requested with "arabic_english".
    for (const QString &mode : {QStringLiteral("arabic"), QString(), QStringLiteral("english")}) {
        params.receiptTemplate = mode;
        const QList<PrintLine> lines = KotTicketTemplate::build(params, 80);
        // The quantity column is 8 characters wide at 80 mm, heading included: four spaces before
        // 1.50, seven before 3. The title keeps its outer spaces in this form, while the invoice
        // number is trimmed.
        EXPECT_EQ(texts(lines), (QStringList{
            QStringLiteral(" طلب مطبخ "), QString(48, QChar(0x2550)), QStringLiteral("الوقت: 2026-01-01 09:00:00"),
            QStringLiteral("رقم الفاتورة: INV-42"), QStringLiteral("رقم الطلب: 42"), QStringLiteral("الطاولة: T1"),
            QStringLiteral("الجرسون: سالم"), QString(46, QLatin1Char('-')), QStringLiteral("الأصناف"), QStringLiteral("  الكمية"),
            QString(46, QLatin1Char('-')), QStringLiteral("برجر - جبن"), QStringLiteral("    1.50"), QString(46, QLatin1Char('-')),
            QStringLiteral("شاي"), QStringLiteral("       3"), QString(46, QLatin1Char('-')), QStringLiteral("انتهى الطلب"),
            QString(48, QChar(0x2550))})) << mode.toStdString();
        EXPECT_EQ(lines[0].style.fontSize, 38);
        // Index 11 is the first item's name, which may wrap over four lines, and index 12 is its
        // quantity.
        EXPECT_EQ(lines[11].maxLines, 4);
        EXPECT_EQ(lines[12].textDirection, Qt::LeftToRight);
    }

    // Without invoice, table and waiter only the time is left; 58 mm pads to 6.
    KitchenTicketDocument bare;
    bare.items = items;
    bare.title = QStringLiteral("اختبار المطبخ");
    const QList<PrintLine> lines = KotTicketTemplate::build(bare, 58);
    EXPECT_EQ(texts(lines).mid(2, 2), (QStringList{QStringLiteral("الوقت: 2026-01-01 09:00:00"), QString(30, QLatin1Char('-'))}));
    // With a single information line the block is four lines shorter, so the headings move up from
    // indexes 8 and 9 to 4 and 5.
    EXPECT_EQ(lines[4].text, QStringLiteral("الأصناف"));
    EXPECT_EQ(lines[5].text, QStringLiteral("الكمية"));
    EXPECT_NE(find(lines, QStringLiteral("  1.50")), nullptr);
    EXPECT_EQ(lines[0].style.fontSize, 32);
}

TEST_F(KotTicketTemplateTest, BilingualForm)
{
    KitchenTicketDocument params;
    // The three items cover the cases for the English name. One that equals the main name apart
    // from case and outer spaces is not repeated, a different one is printed trimmed on its own
    // line, and a blank one adds no line.
    params.items = {ticketItem(QStringLiteral("Tea"), 1, {}, QStringLiteral(" tea ")),
                    ticketItem(QStringLiteral("قهوة"), 2.5, {QStringLiteral("حليب")}, QStringLiteral(" Coffee ")),
                    ticketItem(QStringLiteral("ماء"), 1, {}, QStringLiteral("  "))};
    params.receiptTemplate = QStringLiteral("arabic_english");
    params.title = QStringLiteral("طلب مطبخ");
    params.tableName = QStringLiteral("T1");
    const QList<PrintLine> lines = KotTicketTemplate::build(params, 80);
    // Each piece of information takes three lines: Arabic label, value, English label. The item
    // heading follows the same pattern with an empty middle. Quantities are padded to 24
    // characters, the width of the heading's two halves of 12: 23 spaces before 1, 20 before 2.50.
    // There is no invoice number or waiter, so neither has a group.
    EXPECT_EQ(texts(lines), (QStringList{
        QStringLiteral("طلب مطبخ / Kitchen Order"), QString(48, QChar(0x2550)),
        QStringLiteral("الوقت"), QStringLiteral("2026-01-01 09:00:00"), QStringLiteral("Time"),
        QStringLiteral("الطاولة"), QStringLiteral("T1"), QStringLiteral("Table"),
        QString(46, QLatin1Char('-')), QStringLiteral("الصنف"), QString(), QStringLiteral("Item"),
        QStringLiteral("الكمية") + QString(6, QLatin1Char(' ')) + QString(9, QLatin1Char(' ')) + QStringLiteral("Qty"),
        QString(46, QLatin1Char('-')),
        QStringLiteral("Tea"), QString(23, QLatin1Char(' ')) + QLatin1Char('1'), QString(46, QLatin1Char('-')),
        QStringLiteral("قهوة - حليب"), QStringLiteral("Coffee"), QString(20, QLatin1Char(' ')) + QStringLiteral("2.50"), QString(46, QLatin1Char('-')),
        QStringLiteral("ماء"), QString(23, QLatin1Char(' ')) + QLatin1Char('1'), QString(46, QLatin1Char('-')),
        QStringLiteral("انتهى الطلب / End of Order"), QString(48, QChar(0x2550))}));
    // The tri-info rows: Arabic right, the value centred, English left-to-right on the left.
    EXPECT_EQ(lines[2].align, PrintAlign::right);
    EXPECT_EQ(lines[3].align, PrintAlign::center);
    EXPECT_EQ(lines[4].textDirection, Qt::LeftToRight);
    // Index 4 is the English label that closes the time's group of three.
    EXPECT_EQ(lines[4].style.fontSize, 16);
    EXPECT_EQ(lines[4].gapAfter, 5);
    // Index 18 is "Coffee", the English name, which may wrap over three lines.
    EXPECT_EQ(lines[18].maxLines, 3);
    // On 58 mm each half of the heading is 8 characters, 16 in all instead of 24: the Arabic word
    // with two spaces after it, and Qty with five before it.
    EXPECT_EQ(KotTicketTemplate::headerArabicEnglish(58), QStringLiteral("الكمية  ") + QStringLiteral("     Qty"));
    EXPECT_EQ(KotTicketTemplate::build(params, 58)[0].style.fontSize, 29);

    // A blank title falls back to the default pair, and a title without Arabic text comes back
    // trimmed but otherwise unchanged. An Arabic title gains an English half: the brand routing
    // test has one of its own, and the other Arabic titles here get "Kitchen Order".
    struct Title {
        const char *given;
        const char *printed;
    } titles[] = {
        {"", "طلب مطبخ / Kitchen Order"},
        {"  ", "طلب مطبخ / Kitchen Order"},
        {"Kitchen Order 2", "Kitchen Order 2"},
        {" A / B ", "A / B"},
        {"طلب مطبخ", "طلب مطبخ / Kitchen Order"},
        {"اختبار ربط الماركات", "اختبار ربط الماركات / Brand Routing Test"},
        {"اختبار المطبخ", "اختبار المطبخ / Kitchen Order"},
    };
    for (const Title &t : titles)
        EXPECT_EQ(KotTicketTemplate::resolveBilingualTitle(QString::fromUtf8(t.given)), QString::fromUtf8(t.printed)) << t.given;
}

// The kitchen prepares what the cart sold: a part quantity is printed as the cart keeps it, to
// four places at most and two at least, in both forms and on both papers (0.125 kg of tea was
// printed "0").
TEST_F(KotTicketTemplateTest, QuantitiesPrintAsTheCartKeepsThem)
{
    // Rounding to four places comes first, and the choice of decimals follows from it:
    // 2.0000000001 becomes a whole number and prints as 2, and 1.00005 goes up to 1.0001. Whole
    // quantities print without decimals, while 0.5 is filled up to 0.50.
    const std::pair<double, const char *> quantities[] = {{0.125, "0.125"}, {2.5, "2.50"},  {1.3333, "1.3333"}, {0.5, "0.50"},
                                                          {3, "3"},         {12, "12"},     {2.0000000001, "2"}, {1.00005, "1.0001"}};
    for (const QString &form : {QStringLiteral("arabic"), QStringLiteral("arabic_english")}) {
        for (const int paper : {80, 58}) {
            for (const auto &[quantity, printed] : quantities) {
                SCOPED_TRACE(form.toStdString() + " " + std::to_string(paper) + " mm, " + std::to_string(quantity));
                KitchenTicketDocument ticket;
                ticket.receiptTemplate = form;
                ticket.items = {ticketItem(QStringLiteral("شاي"), quantity)};
                const QStringList lines = texts(KotTicketTemplate::build(ticket, paper));
                const qsizetype name = lines.indexOf(QStringLiteral("شاي"));
                ASSERT_GE(name, 0);
                // The item has no English name, so its quantity comes right after the name in the
                // bilingual form too. Trimming removes the padding, which differs by form and
                // paper, so that one expected text serves all four combinations.
                EXPECT_EQ(lines.at(name + 1).trimmed(), QString::fromLatin1(printed));
            }
        }
    }
}

TEST(ShiftReportTemplateTest, OpenShiftAndPaymentMethods)
{
    test::VirtualTime time;
    ShiftReportDocument open;
    open.status = QStringLiteral("open");
    open.openTime = QStringLiteral("2024-03-05 08:00");
    open.userName = QStringLiteral("سارة");
    open.cashInHand = 100;
    open.totalSale = 250.5;
    open.totalExpense = 10;
    open.totalCash = 150;
    open.totalTax = 32.67;
    open.totalDiscount = 5;
    // Each method prints its name in capitals, and amounts of zero are left out: cash gets a sale
    // and an expense line, card just its sale. The summary differs, as it keeps "Total Refund:
    // 0.00".
    open.paymentMethods = {{QStringLiteral("cash"), 150, 0, 10}, {QStringLiteral("card"), 100.5, 0, 0}};
    const QList<PrintLine> lines = ShiftReportTemplate::build(80, open);
    EXPECT_EQ(texts(lines), (QStringList{
        QStringLiteral("تقرير الوردية"), QStringLiteral("Printed: 2026-01-01 09:00"), QString(48, QChar(0x2550)),
        QStringLiteral("الحالة: open"), QStringLiteral("الموظف: سارة"), QStringLiteral("فتح: 2024-03-05 08:00"),
        QString(46, QLatin1Char('-')), QStringLiteral("ملخص الكاش"), QStringLiteral("Cash In Hand: 100.00"),
        QStringLiteral("Total Cash Sales: 150.00"), QStringLiteral("Total Refund: 0.00"), QStringLiteral("Total Expenses: 10.00"),
        QString(46, QLatin1Char('-')), QStringLiteral("ملخص المبيعات"), QStringLiteral("Total Sales: 250.50"),
        QStringLiteral("Total Tax: 32.67"), QStringLiteral("Total Discount: 5.00"), QString(48, QChar(0x2550)),
        QStringLiteral("تفصيل طرق الدفع"), QStringLiteral("CASH"), QStringLiteral("Sale: 150.00"), QStringLiteral("Expense: 10.00"),
        QString(46, QLatin1Char('-')), QStringLiteral("CARD"), QStringLiteral("Sale: 100.50"), QString(46, QLatin1Char('-')),
        QString(48, QChar(0x2550)), QStringLiteral("Powered by Qalvorin")}));
    // Index 8 is "Cash In Hand": its text runs left to right, yet the line sits at the right edge
    // of the paper.
    EXPECT_EQ(lines[8].textDirection, Qt::LeftToRight);
    EXPECT_EQ(lines[8].align, PrintAlign::right);
    EXPECT_EQ(lines[8].style.lineHeight, 0);  // the font's own line height
    EXPECT_EQ(lines[0].style.fontSize, 24);

    // A field that has been set counts even when it holds nothing. The open shift never sets a
    // location or closing amount and prints neither line, while here the empty location keeps its
    // label and the zero amount prints as 0.00. The closing note is the exception: an empty one is
    // left out.
    ShiftReportDocument closed;
    closed.status = QStringLiteral("close");
    closed.closeTime = QStringLiteral("18:00");
    closed.locationName = QString();
    closed.closingAmount = 0;
    closed.closingNote = QString();
    const QList<PrintLine> report = ShiftReportTemplate::build(58, closed);
    EXPECT_NE(find(report, QStringLiteral("الموقع: ")), nullptr);  // present, though empty
    EXPECT_NE(find(report, QStringLiteral("إغلاق: 18:00")), nullptr);
    EXPECT_NE(find(report, QStringLiteral("Closing Amount: 0.00")), nullptr);
    EXPECT_EQ(countStarting(report, QStringLiteral("Note: ")), 0);
    EXPECT_EQ(countStarting(report, QStringLiteral("تفصيل طرق الدفع")), 0);
    // Without payment methods the double rule that ends the sales summary is followed directly by
    // the footer, with no second rule between them.
    EXPECT_EQ(texts(report).mid(report.size() - 3), (QStringList{QStringLiteral("Total Discount: 0.00"), QString(30, QChar(0x2550)),
                                                                 QStringLiteral("Powered by Qalvorin")}));
}

// The shift's opening and closing dates print year first, as the print time does, however
// the server wrote them; what is no date prints as sent.
TEST(ShiftReportTemplateTest, TheShiftsDatesPrintYearFirst)
{
    test::VirtualTime time;
    struct Case {
        const char *sent;
        const char *printed;
    };
    // Dates with the day first are accepted with dashes, slashes or dots, so 05.03.2024 is 5
    // March. Twelve-hour times become 24-hour ones, with 12:30 am as 00:30, and seconds are
    // dropped. A date without a time gains none. 31 February does not exist and a bare 18:00 has
    // no date, so both stay exactly as sent.
    const Case cases[] = {
        {"16-12-2026 08:00", "2026-12-16 08:00"},
        {"16/12/2026 8:05 PM", "2026-12-16 20:05"},
        {"05.03.2024 12:30 am", "2024-03-05 00:30"},
        {"2026-12-16 08:00:00", "2026-12-16 08:00"},
        {"2026-12-16T08:00:00.000000", "2026-12-16 08:00"},
        {"16/12/2026", "2026-12-16"},
        {"31/02/2026 08:00", "31/02/2026 08:00"},
        {"18:00", "18:00"},
        {"", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sent);
        ShiftReportDocument shift;
        // The same text goes into both fields, so each row checks the opening and the closing
        // line. In the empty row both labels must still be printed, with nothing after them.
        shift.openTime = QString::fromUtf8(c.sent);
        shift.closeTime = QString::fromUtf8(c.sent);
        const QList<PrintLine> lines = ShiftReportTemplate::build(80, shift);
        EXPECT_NE(find(lines, QStringLiteral("فتح: ") + QString::fromUtf8(c.printed)), nullptr) << texts(lines).join(u'|').toStdString();
        EXPECT_NE(find(lines, QStringLiteral("إغلاق: ") + QString::fromUtf8(c.printed)), nullptr);
    }
}

// On paper a date after its Arabic label reads as written, year first and the date before the
// time, whatever form the server sent it in; a value or a line in English keeps its full stop
// at its end; an Arabic label stays at the right of its value.
TEST(PrintedTextDirections, DatesReadAsWrittenAndEachLineRunsInItsOwnDirection)
{
    test::VirtualTime time;  // 2026-01-01 09:00
    ShiftReportDocument shift;
    shift.status = QStringLiteral("open");
    shift.openTime = QStringLiteral("16-12-2026 13:43");
    shift.closeTime = QStringLiteral("2026-12-16 20:05:00");
    // The closing full stops are the probes of this test. A full stop has no direction of its own
    // and at the end of a line takes that of the line, so an English text laid out right to left
    // would show it at the left, before the first word.
    shift.closingNote = QStringLiteral("Counted twice.");
    CashierReceiptDocument receipt;
    receipt.storeName = QStringLiteral("Corner Shop.");
    receipt.dateTime = QDateTime(QDate(2024, 3, 5), QTime(9, 7, 3));
    receipt.cashierName = QStringLiteral("John Smith.");
    receipt.invoiceNo = QStringLiteral("INV-7");
    receipt.items = {CashierReceiptItem{QStringLiteral("Iced tea."), 1, QString(), 5}};
    KitchenTicketDocument ticket;
    ticket.title = QStringLiteral("طلب مطبخ");
    ticket.waiterName = QStringLiteral("Sam B.");
    ticket.items = {ticketItem(QStringLiteral("Fries."), 1)};
    // expectDrawnInOrder lays out every document at 80, so the 58 given here changes the lines the
    // templates build, not the width they are laid out on.
    const QList<PrintLine> documents[] = {ShiftReportTemplate::build(80, shift), ShiftReportTemplate::build(58, shift),
                                          CashierReceiptTemplate::build(receipt, 80), KotTicketTemplate::build(ticket, 58)};
    // Each row names a line by a text it contains, then the part expected on the left and the part
    // expected on the right. Two rows together fix a whole line: for the opening time, 2026 lies
    // left of 13:43 and 13:43 left of the label, so the paper shows date, time and label from left
    // to right. The rows for "فتح: " must hold in both shift reports.
    const printtest::DrawnOrder cases[] = {
        {"فتح: ", "2026", "13:43"},       {"فتح: ", "13:43", "فتح"},        {"إغلاق: ", "2026", "20:05"},
        {"إغلاق: ", "12-16", "20:05"},    {"Printed: ", "Printed", "2026"}, {"Printed: ", "2026", "09:00"},
        {"Note: ", "Counted", "."},       {"التاريخ: ", "2024", "09:07:03"}, {"التاريخ: ", "09:07:03", "التاريخ"},
        {"الكاشير: ", "John", "."},       {"الكاشير: ", ".", "الكاشير"},    {"Corner Shop.", "Corner", "."},
        {"Iced tea.", "Iced", "."},       {"الوقت: ", "2026", "09:00:00"},  {"الجرسون: ", "Sam", "."},
        {"Fries.", "Fries", "."},
    };
    printtest::expectDrawnInOrder(documents, cases);
}

} // namespace
