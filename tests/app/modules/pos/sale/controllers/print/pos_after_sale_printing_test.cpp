// What prints once the server has accepted a sale: the confirmation when automatic printing
// is off, the cashier receipt chain, then the waiter and kitchen tickets, on loopback
// printers; and the layout and logo caches behind the full receipt.
#include "app/core/services/html_to_raster_service.h"
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/sale/controllers/print/pos_print_fixture.h"
#include "support/scripted_rasterizer.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// Makes a solid black PNG, 40 pixels high, to serve as a logo. The tests look at its width alone.
QByteArray pngOfWidth(int width)
{
    QImage image(width, 40, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it is filled before it is encoded.
    image.fill(Qt::black);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format has to be named, since a buffer has no file suffix to tell it from.
    image.save(&buffer, "PNG");
    return bytes;
}

// Drives whole sales and reads the outcome from two places: the jobs that reached the loopback
// printers, and the log, which gives the order of the printing steps. Printers and stored settings
// are put in place before startSelling().
class PosAfterSalePrintingTest : public test::PosPrintFixture
{
protected:
    PosAfterSalePrintingTest() { serveOpenRegister(); }

    // Collects log lines from the start of the test and is not cleared between sales. lineOf()
    // gives the position of a line holding the given texts, or -1 when there is none, so positions
    // can be compared as an order.
    test::LogCapture log;
};

// The usual case with automatic printing on: the full receipt succeeds, so the chain stops there
// and the kitchen ticket follows.
TEST_F(PosAfterSalePrintingTest, TheFullReceiptPrintsFirstThenTheKitchenTicket)
{
    useBothPrinters();
    startSelling();
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    // A sale is complete before its printing is, so the test waits for the jobs before it reads
    // them or the log.
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(test::isWholeJob(cashierPrinter.jobs().first()));
    EXPECT_TRUE(test::isWholeJob(kitchenPrinter.jobs().first()));
    const int receipt = test::lineOf(log, {"[HIGH_FIDELITY]", "✅ printed"});
    const int ticket = test::lineOf(log, {"[KOT_RASTER]", "render start"});
    // Both positions must be found first. A missing receipt would be -1 and would pass the "less
    // than" check below.
    ASSERT_GE(receipt, 0);
    ASSERT_GE(ticket, 0);
    EXPECT_LT(receipt, ticket) << "the kitchen ticket starts once the receipt is out";
    EXPECT_EQ(test::lineOf(log, {"[CASHIER_RASTER]"}), -1) << "no compact receipt";
    EXPECT_EQ(confirmations.asked, 0);
}

// No HTML receipt is set up on the server, so the request is made once, yields nothing, and the
// full receipt takes over.
TEST_F(PosAfterSalePrintingTest, AnHtmlReceiptTheServerDoesNotHaveFallsBackToTheFullReceipt)
{
    useBothPrinters();
    startSelling();
    test::run(sale->printing()->changeThermalReceiptType("html"));
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    const QList<test::RecordedRequest> html = requestsTo("GET", "/sales/77/receipt-html");
    ASSERT_EQ(html.size(), 1);
    EXPECT_EQ(html.first().query, "location_id=1") << "the current location of the POS, no design";
    const int empty = test::lineOf(log, {"HTML receipt is empty or null"});
    const int full = test::lineOf(log, {"[HIGH_FIDELITY]", "✅ printed"});
    ASSERT_GE(empty, 0);
    // Since the position of the empty answer is at least 0, this also fails when the full receipt
    // was not printed at all.
    EXPECT_GT(full, empty);
    // A single connection shows that the failed HTML attempt did not reach the printer.
    EXPECT_EQ(cashierPrinter.connections().size(), 1);
}

// Two sales in one session: the first page converts and is printed as an image, the second fails
// to load and the full receipt replaces it.
TEST_F(PosAfterSalePrintingTest, AnHtmlReceiptPrintsAsAPictureAndAFailedConversionFallsBackToTheFullReceipt)
{
    test::PageScript page;
    // The scripted rasterizer has to be in the container before selling starts. It works through
    // page, which records what it was given and whose load setting can be changed between sales.
    kit::Container::instance().put(std::make_unique<HtmlToRasterService>(std::make_unique<test::ScriptedRasterizer>(page)));
    answer("GET", "/sales/77/receipt-html", envelope({{"html_content", "<p>فاتورة ضريبية مبسطة</p>"}}));
    useBothPrinters();
    startSelling();
    test::run(sale->printing()->changeThermalReceiptType("html"));

    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(test::isWholeJob(cashierPrinter.jobs().first()));
    ASSERT_EQ(page.pages.size(), 1);
    EXPECT_TRUE(page.pages.first().contains("<p>فاتورة ضريبية مبسطة</p>"));
    EXPECT_EQ(page.sizes.first().width(), 576) << "80 mm paper";
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_GE(test::lineOf(log, {"[IMAGE_DIRECT]", "✅ printed"}), 0);
    // The full receipt must not have been tried at all. This also means that such a line found
    // after the second sale belongs to that sale.
    EXPECT_EQ(test::lineOf(log, {"[HIGH_FIDELITY]"}), -1);

    // A page that fails to load: the full receipt is printed instead.
    page.load = test::PageScript::Load::Fails;
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));
    // Job counts run on across sales, so the second sale's receipt is job 2.
    ASSERT_TRUE(cashierPrinter.waitForJobs(2, test::kPrintWaitMs));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(2, test::kPrintWaitMs));
    const int failed = test::lineOf(log, {"Failed to convert HTML to Raster"});
    ASSERT_GE(failed, 0);
    EXPECT_GT(test::lineOf(log, {"[HIGH_FIDELITY]", "✅ printed"}), failed);
}

// Makes the full receipt fail, then the HTML receipt, and checks that the compact one still
// prints. The held HTML answer keeps the chain waiting between the two, which gives the test time
// to bring the printer back.
TEST_F(PosAfterSalePrintingTest, WhenBothReceiptsFailTheCompactReceiptIsPrintedFromTheSnapshot)
{
    useBothPrinters();
    // The server's HTML answer is held until the test lets it go.
    test::ScriptedReply held;
    // Together the pieces form a valid, successful answer whose html_content is empty, so the HTML
    // step fails for lack of content and not because of a broken reply.
    held.pieces = {QByteArray(R"({"success":true,)"), QByteArray(R"("data":{"html_content":""}})")};
    server.on("GET", "/api/pos/v1/sales/77/receipt-html", held);
    startSelling();
    cashierPrinter.setOffline(true);
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    // The printer may come back only after the full receipt has failed. Any earlier and that
    // receipt could succeed, leaving the fallback untested.
    ASSERT_TRUE(waitUntil([this] { return log.contains("Error in printCashierNativeMirrorReceipt"); }));
    cashierPrinter.setOffline(false);
    // The HTML request is on the server and its reply has begun before the rest is let go.
    ASSERT_TRUE(waitUntil([this] { return requestsTo("GET", "/sales/77/receipt-html").size() == 1; }));
    test::processEvents(100);
    // Lets the second piece go. The chain can then find the HTML empty and move on to the compact
    // receipt, with the printer online again.
    server.releasePiece();

    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(test::isWholeJob(cashierPrinter.jobs().first()));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    const int fallback = test::lineOf(log, {"All primary methods failed"});
    const int compact = test::lineOf(log, {"[CASHIER_RASTER]", "✅ printed"});
    const int ticket = test::lineOf(log, {"[KOT_RASTER]", "render start"});
    ASSERT_GE(fallback, 0);
    EXPECT_GT(compact, fallback);
    // The kitchen ticket waits for the last fallback too, not just for the first attempt.
    EXPECT_GT(ticket, compact);
}

// A connection lost in the middle of a job must count as a failure, although part of the receipt
// had already been received.
TEST_F(PosAfterSalePrintingTest, AReceiptThePrinterResetsIsNotPrintedAndTheChainGoesOn)
{
    useBothPrinters();
    startSelling();
    // The cashier printer reads the start of the full receipt and drops the connection.
    cashierPrinter.resetNextConnectionAfter(200);
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    // The connection that was reset counts as a job here, so the compact receipt is the second
    // one.
    ASSERT_TRUE(cashierPrinter.waitForJobs(2, test::kPrintWaitMs));
    const auto connections = cashierPrinter.connections();
    ASSERT_EQ(connections.size(), 2);
    EXPECT_TRUE(connections[0].reset);
    EXPECT_TRUE(test::isWholeJob(connections[1].bytes));
    // The printer has the whole compact receipt; the job ends once the connection settles.
    ASSERT_TRUE(waitUntil([this] { return test::lineOf(log, {"[CASHIER_RASTER]", "✅ printed"}) >= 0; }, test::kPrintWaitMs));
    const int dropped = test::lineOf(log, {"Error in printCashierNativeMirrorReceipt: Could not send to printer: 127.0.0.1"});
    const int fallback = test::lineOf(log, {"All primary methods failed"});
    const int compact = test::lineOf(log, {"[CASHIER_RASTER]", "✅ printed"});
    ASSERT_GE(dropped, 0);
    EXPECT_GT(fallback, dropped);
    EXPECT_GT(compact, fallback);
    EXPECT_EQ(test::lineOf(log, {"[HIGH_FIDELITY]", "✅ printed"}), -1);
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
}

// Covers both answers to the confirmation: the first sale is cancelled, the second is accepted
// after the waiter ticket has been added to the mode.
TEST_F(PosAfterSalePrintingTest, WithAutomaticPrintingOffTheCashierIsAskedAndCancelPrintsNothing)
{
    useBothPrinters();
    registry().setAutoPrintAfterSale(false);
    startSelling();
    confirmations.answer = false;
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    ASSERT_TRUE(waitUntil([this] { return confirmations.asked == 1; }));
    // The message lists what is about to print, here the cashier receipt and the kitchen tickets.
    // The second sale's message gains a line for the waiter ticket.
    EXPECT_EQ(confirmations.lastMessage, "سيتم طباعة:\n- فاتورة الكاشير\n- تذاكر المطبخ (KOT)\n\nهل تريد المتابعة؟");
    // Nothing signals that printing did not happen, so the event loop runs for a while to let an
    // unwanted job show itself.
    test::processEvents(300);
    EXPECT_TRUE(cashierPrinter.connections().isEmpty());
    EXPECT_TRUE(kitchenPrinter.connections().isEmpty());

    // Asked again for the next sale, with the waiter ticket in the list; "طباعة" prints.
    confirmations.answer = true;
    test::run(sale->printing()->updatePrintSetting("pos_printing_mode", QString("cashier_and_waiter_separate")));
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));
    ASSERT_TRUE(waitUntil([this] { return confirmations.asked == 2; }));
    EXPECT_EQ(confirmations.lastMessage, "سيتم طباعة:\n- فاتورة الكاشير\n- تذاكر المطبخ (KOT)\n- تذكرة الجرسون\n\nهل تريد المتابعة؟");
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
}

// One printer serves both kitchen and waiter, and no cashier printer is chosen. The missing choice
// must lead to a warning and not stop the other tickets.
TEST_F(PosAfterSalePrintingTest, WithoutACashierPrinterItWarnsAndTheKitchenAndWaiterStillPrint)
{
    PosPrinterStorage storage = registry();
    storage.savePrinters({test::printerAt("2", kitchenPrinter.port())});
    storage.setKitchenDefaultPrinterId("2");
    storage.setWaiterPrinterId("2");
    env.prefs().setString("pos_printing_mode", "cashier_and_waiter_separate");
    startSelling();
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    ASSERT_TRUE(kitchenPrinter.waitForJobs(2, test::kPrintWaitMs)) << "the waiter ticket and the kitchen ticket";
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "حدد طابعة الكاشير أولاً"));
    bool waiter = false;
    // Both tickets arrive on the same printer, so the waiter's is found by its text and not by its
    // position.
    for (const QByteArray &job : kitchenPrinter.jobs())
        waiter = waiter || job.contains("WAITER TICKET #77");
    EXPECT_TRUE(waiter);
}

// The cashier printer's port is closed, so the full and the compact receipt both fail to connect.
// The kitchen has its own printer and must not be affected.
TEST_F(PosAfterSalePrintingTest, AFailingCompactReceiptIsReportedAndTheKitchenStillPrints)
{
    PosPrinterStorage storage = registry();
    storage.savePrinters({test::printerAt("1", test::closedPort()), test::printerAt("2", kitchenPrinter.port())});
    storage.setCashierPrinterId("1");
    storage.setKitchenDefaultPrinterId("2");
    startSelling();
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));

    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    // The error notice can come later than the kitchen job, so it is waited for. last() is empty
    // until there has been a notice.
    ASSERT_TRUE(waitUntil([this] {
        const std::optional<feedback::Notice> last = notices.last();
        return last && last->kind == Kind::errorSnackbar && last->title == "printing_error";
    }));
    EXPECT_TRUE(log.contains("All primary methods failed"));
}

TEST_F(PosAfterSalePrintingTest, TheWaiterTicketGoesToTheCashierPrinterInTheSharedMode)
{
    useBothPrinters();
    startSelling();
    test::run(sale->printing()->printWaiterReceiptManual(77));
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(cashierPrinter.jobs().first().contains("WAITER TICKET #77"));
    // Checked after the cashier's job has arrived, when the ticket's destination is already
    // decided.
    EXPECT_TRUE(kitchenPrinter.connections().isEmpty());
}

// Calls the receipt printing directly with hand-made sales, so the tests choose the location and
// paper width and can count the requests that the caches save.
class PosReceiptCachesTest : public PosAfterSalePrintingTest
{
protected:
    // Builds the little a receipt needs here: an id, an invoice number and a location. Location 1
    // gives sale 41 and location 2 sale 42; the location decides which layout is asked for.
    PosSaleModel saleAt(qint64 locationId)
    {
        PosSaleModel sold;
        sold.id = 40 + locationId;
        sold.invoiceNo = QStringLiteral("INV-%1").arg(sold.id);
        PosLocationModel location;
        location.id = locationId;
        location.name = QStringLiteral("Branch");
        sold.location = location;
        return sold;
    }
};

// Prints twice for one location while the layout request fails with status 500.
TEST_F(PosReceiptCachesTest, AFailedLayoutFetchStaysNoneForTheLocation)
{
    useBothPrinters();
    answer("GET", "/invoice-layout", {{"message", "down"}}, 500);
    startSelling();
    const SavedPrinter printer = test::printerAt("1", cashierPrinter.port());

    EXPECT_TRUE(test::run(sale->printing()->printCashierUltraFastReceipt(printer, saleAt(1))));
    EXPECT_TRUE(test::run(sale->printing()->printCashierUltraFastReceipt(printer, saleAt(1))));
    EXPECT_EQ(requestsTo("GET", "/invoice-layout").size(), 1) << "a failure is remembered, not retried";
    // contains() is needed beside the value: a missing key would also read as no layout, while a
    // stored empty entry is what prevents a second request.
    ASSERT_TRUE(sale->printing()->invoiceLayoutCache().contains(1));
    EXPECT_FALSE(sale->printing()->invoiceLayoutCache().value(1));
    EXPECT_TRUE(cashierPrinter.waitForJobs(2, test::kPrintWaitMs)) << "the receipt prints without a layout";
}

// Prints four receipts and then inspects the logo cache: the large logo on 80, 58 and again 80 mm
// paper, then the small logo of location 2.
TEST_F(PosReceiptCachesTest, ALogoIsNarrowedOncePerPaperWidth)
{
    useBothPrinters();
    // 600 pixels is wider than either paper allows for a logo, so it must be narrowed for both.
    // The other logo's 100 pixels are within the limit.
    test::ScriptedReply wide{200, pngOfWidth(600), QStringLiteral("image/png")};
    server.on("GET", "/logo.png", wide);
    test::ScriptedReply small{200, pngOfWidth(100), QStringLiteral("image/png")};
    server.on("GET", "/small.png", small);
    const std::string base = server.baseUrl().toStdString();
    server.on("GET", "/api/pos/v1/invoice-layout", [base](const test::RecordedRequest &request) {
        const bool second = request.query.contains("location_id=2");
        const kit::Json layout = {{"success", true},
                                  {"data", {{"show_logo", true}, {"logo", base + (second ? "/small.png" : "/logo.png")}}}};
        return test::ScriptedReply{200, kit::dumpJson(layout)};
    });
    startSelling();
    const QString logo = server.baseUrl() + "/logo.png";

    EXPECT_TRUE(test::run(sale->printing()->printCashierUltraFastReceipt(test::printerAt("1", cashierPrinter.port(), 80), saleAt(1))));
    // The kitchen printer's port stands for a third printer, one with 58 mm paper.
    EXPECT_TRUE(test::run(sale->printing()->printCashierUltraFastReceipt(test::printerAt("3", kitchenPrinter.port(), 58), saleAt(1))));
    EXPECT_TRUE(test::run(sale->printing()->printCashierUltraFastReceipt(test::printerAt("1", cashierPrinter.port(), 80), saleAt(1))));
    EXPECT_TRUE(test::run(sale->printing()->printCashierUltraFastReceipt(test::printerAt("1", cashierPrinter.port(), 80), saleAt(2))));

    const QHash<QString, QImage> &cache = sale->printing()->logoCache();
    // The key joins the logo's address and the paper width, so the same logo has one entry for
    // each width: 180 pixels for 80 mm and 130 for 58 mm.
    ASSERT_TRUE(cache.contains("network:" + logo + "|paper:80"));
    ASSERT_TRUE(cache.contains("network:" + logo + "|paper:58"));
    EXPECT_EQ(cache.value("network:" + logo + "|paper:80").width(), 180);
    EXPECT_EQ(cache.value("network:" + logo + "|paper:58").width(), 130);
    EXPECT_EQ(cache.value("network:" + server.baseUrl() + "/small.png|paper:80").width(), 100) << "a small logo is used as it is";
    int fetches = 0;
    for (const test::RecordedRequest &request : server.requests())
        fetches += request.path == "/logo.png" ? 1 : 0;
    // Three receipts used this logo. The 58 mm one fetched it again instead of reusing the 80 mm
    // image, and the third found its width in the cache.
    EXPECT_EQ(fetches, 2) << "once per paper width";
}

} // namespace
