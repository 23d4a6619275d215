// Every document on the raster road, as the printer receives it: the feed before the cut by
// document and printer, the kitchen ticket groups, the log lines and the shift report.
#include "printing_fixture.h"

#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/printing/templates/shift_report_template.h"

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

} // namespace
