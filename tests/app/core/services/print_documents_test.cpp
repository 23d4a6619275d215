// Every document on the raster road, as the printer receives it: the feed before the cut by
// document and printer, the kitchen ticket groups, the log lines and the shift report.
#include "printing_fixture.h"

#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/printing/templates/shift_report_template.h"
#include "app/core/functions/number_format.h"

#include <algorithm>
#include <cmath>

namespace {

class PrintDocumentsTest : public PrintingTest
{
protected:
    static KitchenTicketItem item(const QString &name, double quantity)
    {
        KitchenTicketItem item;
        item.name = name;
        item.quantity = quantity;
        return item;
    }
};

TEST_F(PrintDocumentsTest, FeedBeforeTheCutByDocumentAndPrinter)
{
    KitchenTicketDocument ticket;
    ticket.items = {item(QStringLiteral("برجر"), 1)};
    ticket.title = QStringLiteral("طلب مطبخ");
    CashierReceiptDocument receipt;
    receipt.items = {CashierReceiptItem{QStringLiteral("برجر"), 1, QString(), 10}};
    receipt.storeName = QStringLiteral("متجر");
    receipt.invoiceNo = QStringLiteral("INV-1");

    const SavedPrinter spooler = spoolerPrinter(QStringLiteral("WINDOWS:Kitchen"), {QStringLiteral("Kitchen")});
    finish(service.printKotDirectRaster(ticket, spooler));
    finish(service.printCashierRasterReceipt(receipt, spooler));
    ASSERT_EQ(spooled.size(), 2);
    EXPECT_EQ(feedBeforeCut(spooled[0].bytes), 8);
    EXPECT_EQ(feedBeforeCut(spooled[1].bytes), 2);

    finish(service.printKotDirectRaster(ticket, networkPrinter(58)));
    ASSERT_TRUE(printer.waitForJobs(1));
    const QByteArray network = printer.jobs()[0];
    EXPECT_EQ(feedBeforeCut(network), 2);
    EXPECT_TRUE(network.contains(hex("1b2a21") + char(384 & 0xff) + char(384 >> 8)));  // 58 mm: 384 dots
}

TEST_F(PrintDocumentsTest, KitchenGroupsPrintInOrderAndSkipEmptyOnes)
{
    test::LogCapture log;
    KitchenTicketDocument common;
    common.title = QStringLiteral("طلب مطبخ");
    common.receiptTemplate = QStringLiteral("arabic_english");
    finish(service.printKotGroupsRaster({}, common));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.printing.kot: ⚠️ No KOT groups to print")));

    const SavedPrinter bar = spoolerPrinter(QStringLiteral("WINDOWS:Bar"), {QStringLiteral("Bar")});
    finish(service.printKotGroupsRaster({{bar, {}}, {networkPrinter(), {item(QStringLiteral("شاي"), 2)}}}, common));
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(spooled.isEmpty());
    const QString tag = QStringLiteral("qalvorin.printing.kot: [KOT_RASTER][network][127.0.0.1][template=arabic_english]");
    EXPECT_EQ(log.count(tag + QStringLiteral(" render start")), 1);
    EXPECT_EQ(log.count(tag + QStringLiteral(" render done")), 1);
    EXPECT_TRUE(log.contains(tag + QStringLiteral(" send bytes len=") + QString::number(printer.jobs()[0].size())));
    EXPECT_TRUE(log.contains(tag + QStringLiteral(" ✅ printed")));

    // The first failure ends the run: the next group is not printed.
    const SavedPrinter missing = spoolerPrinter(QStringLiteral("WINDOWS:Gone"), {});
    EXPECT_EQ(failureOf(service.printKotGroupsRaster({{missing, {item(QStringLiteral("أ"), 1)}}, {networkPrinter(), {item(QStringLiteral("ب"), 1)}}},
                                                     common)),
              QStringLiteral("Windows printer not found: Gone"));
    test::processEvents(50);
    EXPECT_EQ(printer.connections().size(), 1);
}

TEST_F(PrintDocumentsTest, ShiftReportPrintsAsAPicture)
{
    test::LogCapture log;
    ShiftReportDocument report;
    report.status = QStringLiteral("open");
    report.openTime = QStringLiteral("08:00");
    finish(service.printShiftReport(networkPrinter(), report));
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_TRUE(printer.jobs()[0].startsWith(hex("1b61311c2e1b3300")));
    EXPECT_EQ(feedBeforeCut(printer.jobs()[0]), 2);
    EXPECT_TRUE(log.contains(QStringLiteral("[SHIFT_RASTER][network][127.0.0.1] ✅ printed")));
    EXPECT_FALSE(log.contains(QStringLiteral("[SHIFT_RASTER][network][127.0.0.1] send bytes")));
}

TEST_F(PrintDocumentsTest, AShiftReportsNegativeAmountKeepsItsMinusBesideItsDigits)
{
    ShiftReportDocument report;
    report.status = QStringLiteral("close");
    report.openTime = QStringLiteral("08:00");
    report.cashInHand = -4;
    finish(service.printShiftReport(networkPrinter(), report));
    ASSERT_TRUE(printer.waitForJobs(1));
    const QImage printed = decodeBands(printer.jobs()[0]);

    // The cash-in-hand row on the paper: "Cash In Hand: -4.00", so from its right end the
    // glyphs read 0, 0, the point, 4 and the minus.
    const QList<PrintLine> lines = ShiftReportTemplate::build(80, report);
    const RasterReceiptRenderer::Layout layout = RasterReceiptRenderer().layOut(lines, 80);
    const auto row = std::find_if(layout.lines.cbegin(), layout.lines.cend(), [](const RasterReceiptRenderer::ProcessedLine &l) {
        return l.line->text.startsWith(QStringLiteral("Cash In Hand: "));
    });
    ASSERT_NE(row, layout.lines.cend());
    const QList<QRect> glyphs = glyphsIn(printed, int(row->rect.top()), int(std::ceil(row->rect.bottom())));
    ASSERT_GE(glyphs.size(), 6);
    const QRect four = glyphs.at(glyphs.size() - 4);
    const QRect minus = glyphs.at(glyphs.size() - 5);
    EXPECT_TRUE(isMinus(minus, four)) << minus.width() << "x" << minus.height();
    // Beside the digit: no wider than a space away.
    EXPECT_LT(four.left() - minus.right(), four.height());
}

// Every negative amount of the report carries the signed format, its minus held to its digits
// whichever way the line runs: the same text drawn on a right-to-left line still reads
// "-3.00", where a bare "-3.00" there is drawn "3.00-".
TEST_F(PrintDocumentsTest, AShiftReportsNegativeAmountsCarryTheSignedFormat)
{
    ShiftReportDocument report;
    report.status = QStringLiteral("close");
    report.openTime = QStringLiteral("08:00");
    report.cashInHand = -4;
    report.closingAmount = -12.5;
    report.paymentMethods = {{QStringLiteral("نقدي"), -3, 0, 0}};
    const QList<PrintLine> lines = ShiftReportTemplate::build(80, report);

    struct Case {
        const char *label;
        double amount;
        const char *under; // the heading just above it, when it matters
    };
    const Case cases[] = {
        {"Cash In Hand: ", -4, nullptr},
        {"Closing Amount: ", -12.5, nullptr},
        {"Sale: ", -3, "نقدي"}, // under the Arabic name of the method
    };
    const PrintLine *arabicSale = nullptr;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const QString label = QString::fromUtf8(c.label);
        const auto at = std::find_if(lines.cbegin(), lines.cend(), [&](const PrintLine &l) { return l.text.startsWith(label); });
        ASSERT_NE(at, lines.cend());
        EXPECT_EQ(at->text, label + numbers::signed2(c.amount));
        if (c.under) {
            ASSERT_NE(at, lines.cbegin());
            EXPECT_EQ(std::prev(at)->text, QString::fromUtf8(c.under));
            arabicSale = &*at;
        }
    }
    ASSERT_NE(arabicSale, nullptr);

    PrintLine rightToLeft = *arabicSale;
    rightToLeft.textDirection = Qt::RightToLeft;
    const QImage drawn = RasterReceiptRenderer().render({rightToLeft}, 80);
    const QList<QRect> glyphs = glyphsIn(drawn, 0, drawn.height());
    ASSERT_GE(glyphs.size(), 6);
    // From the left: the minus, then the 3.
    EXPECT_TRUE(isMinus(glyphs.at(0), glyphs.at(1))) << glyphs.at(0).width() << "x" << glyphs.at(0).height();
    EXPECT_LT(glyphs.at(1).left() - glyphs.at(0).right(), glyphs.at(1).height());
}

} // namespace
