// Printing again for a sale that exists: the cashier receipt from the completion dialog, the
// sales list and Ctrl+P, and the kitchen ticket of the last sale or of an older one.
#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/printing/templates/kot_ticket_template.h"
#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/sale/controllers/print/pos_print_fixture.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// An older sale as the server returns it, with two sold lines.
kit::Json olderSale()
{
    return kit::Json::parse(R"({"success": true, "data": {
        "id": 5, "invoice_no": "INV-5", "final_total": 30,
        "table": {"id": 4, "name": "T4"}, "service_staff": {"id": 9, "full_name": "Omar"},
        "sell_lines": [
            {"id": 1, "quantity": 2, "unit_price": 10, "product": {"id": 1001, "name": "شاي"}, "variation": {"id": 1, "name": "DUMMY"}},
            {"id": 2, "quantity": 1, "unit_price": 10, "product": {"id": 1002, "name": "كعك"}, "variation": {"id": 2, "name": "DUMMY"},
             "modifiers": [{"id": 7, "variation_id": 70, "name": "سكر"}]}
        ]}})");
}

class PosReceiptReprintsTest : public test::PosPrintFixture
{
protected:
    PosReceiptReprintsTest()
    {
        serveOpenRegister();
        answer("GET", "/sales/5", olderSale());
        answer("GET", "/sales/6", {{"message", "down"}}, 503);
    }

    test::FrozenNow now; // the ticket's time is fixed, so equal tickets are equal bytes
};

TEST_F(PosReceiptReprintsTest, TheKitchenTicketOfTheLastSaleComesFromItsSnapshot)
{
    useBothPrinters();
    registry().setKitchenMode("off");
    startSelling();
    restaurant->selectTableAt(0);
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    server.clearRequests();

    test::run(sale->printing()->printKitchenReceiptManual(77));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(test::isWholeJob(kitchenPrinter.jobs().first()));
    EXPECT_TRUE(requestsTo("GET", "/sales/77").isEmpty()) << "the snapshot has the lines, table and waiter";
}

TEST_F(PosReceiptReprintsTest, TheKitchenTicketOfAnOlderSalePrintsThatSalesLinesNotTheOpenCart)
{
    useBothPrinters();
    startSelling();

    test::run(sale->printing()->printKitchenReceiptManual(5));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_EQ(requestsTo("GET", "/sales/5").size(), 1);

    // The same ticket again while the cart holds other lines: the cart does not reach it.
    test::run(sale->cart()->addProductToCart(test::brandProduct(3, 0, "Coffee")));
    test::run(sale->printing()->printKitchenReceiptManual(5));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(2, test::kPrintWaitMs));
    const QList<QByteArray> jobs = kitchenPrinter.jobs();
    EXPECT_TRUE(test::isWholeJob(jobs[0]));
    EXPECT_EQ(jobs[0], jobs[1]);
    EXPECT_EQ(requestsTo("GET", "/sales/5").size(), 1) << "the fetched sale is kept";

    // A sale that cannot be fetched prints nothing.
    test::run(sale->printing()->printKitchenReceiptManual(6));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "تعذر جلب بيانات الفاتورة للطباعة"));
    test::processEvents(200);
    EXPECT_EQ(kitchenPrinter.connections().size(), 2);
}

TEST_F(PosReceiptReprintsTest, TheKitchenReprintFallsBackToTheCashierPrinterAndWarnsWithoutAny)
{
    startSelling();
    test::run(sale->printing()->printKitchenReceiptManual(5));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "حدد طابعة المطبخ الافتراضية أو الكاشير"));

    PosPrinterStorage storage = registry();
    storage.savePrinters({test::printerAt("1", cashierPrinter.port())});
    storage.setCashierPrinterId("1");
    test::run(sale->printing()->printKitchenReceiptManual(5));
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
}

TEST_F(PosReceiptReprintsTest, TheCashierReceiptIsFetchedOnceAndPrintedInFull)
{
    startSelling();
    test::run(sale->printing()->printCashierReceiptManual(5));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "حدد طابعة الكاشير أولاً"));

    useBothPrinters();
    test::LogCapture log;
    test::run(sale->printing()->printCashierReceiptManual(5));
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    test::run(sale->printing()->printCashierReceiptManual(5));
    ASSERT_TRUE(cashierPrinter.waitForJobs(2, test::kPrintWaitMs));
    EXPECT_EQ(requestsTo("GET", "/sales/5").size(), 1);
    EXPECT_EQ(cashierPrinter.jobs()[0], cashierPrinter.jobs()[1]);
    EXPECT_EQ(log.count("[HIGH_FIDELITY][network][127.0.0.1] render start"), 2) << "the full receipt, twice";

    test::run(sale->printing()->printCashierReceiptManual(6));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "error"));
}

TEST_F(PosReceiptReprintsTest, TheListReprintUsesTheCashierPrinterKnownAtStartAndReportsAMissingSale)
{
    useBothPrinters();
    startSelling();
    // Chosen elsewhere after start-up: this reprint still uses the printer it knows.
    registry().setCashierPrinterId("2");

    test::run(sale->printing()->printCashierReceiptWithPreference(5));
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    EXPECT_TRUE(kitchenPrinter.connections().isEmpty());

    test::run(sale->printing()->printCashierReceiptWithPreference(6));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", statusText(StatusRequest::serverfailure)));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "تعذر جلب بيانات الفاتورة للطباعة"));
    test::processEvents(100);
    EXPECT_EQ(cashierPrinter.connections().size(), 1);
}

// Ctrl+P after a sale with a kitchen printer: the cashier's receipt once more, the very receipt
// printed after the sale and without the question asked then; the kitchen, which has the order,
// gets nothing. Its ticket prints again only when asked for by name.
TEST_F(PosReceiptReprintsTest, TheLastSaleAgainIsTheCashiersReceiptAloneAndTheKitchenGetsNothing)
{
    useBothPrinters();
    registry().setAutoPrintAfterSale(false);
    startSelling();
    ASSERT_TRUE(sell(test::brandProduct(1, 0, "Tea")));
    ASSERT_TRUE(cashierPrinter.waitForJobs(1, test::kPrintWaitMs));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));
    ASSERT_EQ(confirmations.asked, 1) << "asked once, after the sale";

    test::LogCapture log;
    test::run(sale->reprintLastSaleShortcut());
    ASSERT_TRUE(cashierPrinter.waitForJobs(2, test::kPrintWaitMs));
    const QList<QByteArray> receipts = cashierPrinter.jobs();
    EXPECT_TRUE(test::isWholeJob(receipts[1]));
    EXPECT_TRUE(receipts[1] == receipts[0]) << "the receipt printed after the sale";
    EXPECT_EQ(confirmations.asked, 1) << "Ctrl+P asks nothing";
    EXPECT_EQ(test::lineOf(log, {"[KOT_RASTER]", "render start"}), -1) << "no kitchen ticket was started";

    // The kitchen ticket by name: the one ticket the kitchen gets after the sale's own.
    test::run(sale->printing()->printKitchenReceiptManual(77));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(2, test::kPrintWaitMs));
    EXPECT_EQ(kitchenPrinter.connections().size(), 2);
    EXPECT_TRUE(kitchenPrinter.jobs()[1] == kitchenPrinter.jobs()[0]);
    EXPECT_EQ(cashierPrinter.connections().size(), 2);
}

// 0.125 of tea and 2.5 of coffee reach the kitchen as the cart keeps them, in both ticket forms:
// after the sale, on a reprint of the sale just made and on a reprint of the sale as the server
// keeps it, each ticket exactly as the template draws those quantities.
TEST_F(PosReceiptReprintsTest, APartQuantityReachesTheKitchenAsTheCartKeepsIt)
{
    answer("GET", "/sales/8",
           envelope({{"id", 8}, {"invoice_no", "INV-77"},
                     {"sell_lines",
                      {{{"id", 1}, {"quantity", 0.125}, {"product", {{"id", 1001}, {"name", "Tea"}}}},
                       {{"id", 2}, {"quantity", 2.5}, {"product", {{"id", 1002}, {"name", "Coffee"}}}}}}}));
    useBothPrinters();
    startSelling();
    const auto sellTeaAndCoffee = [this] {
        test::run(sale->cart()->addProductToCart(test::brandProduct(1, 0, "Tea")));
        sale->cart()->updateProductQuantity(0, 0.125);
        test::run(sale->cart()->addProductToCart(test::brandProduct(2, 0, "Coffee")));
        sale->cart()->updateProductQuantity(1, 2.5);
        sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, sale->cart()->finalTotal())});
        return test::run(sale->createSale()).has_value();
    };
    ASSERT_TRUE(sellTeaAndCoffee());
    ASSERT_TRUE(kitchenPrinter.waitForJobs(1, test::kPrintWaitMs));

    const auto drawn = [](const QString &form, double tea = 0.125, double coffee = 2.5) {
        KitchenTicketDocument ticket;
        ticket.invoiceNo = QStringLiteral("INV-77");
        ticket.title = QStringLiteral("طلب مطبخ");
        ticket.receiptTemplate = form;
        ticket.items = {KitchenTicketItem{QStringLiteral("Tea"), QString(), {}, tea}, KitchenTicketItem{QStringLiteral("Coffee"), QString(), {}, coffee}};
        KotPrintingService service;
        return service.rasterBytes(KotPrintingService::prepareForThermal(RasterReceiptRenderer().render(KotTicketTemplate::build(ticket, 80), 80)), 80, 2);
    };
    const QByteArray arabic = drawn(QStringLiteral("arabic"));
    ASSERT_FALSE(arabic == drawn(QStringLiteral("arabic"), 0, 3)) << "the ticket does not read 0 teas and 3 coffees";
    test::run(sale->printing()->printKitchenReceiptManual(77));
    test::run(sale->printing()->printKitchenReceiptManual(8));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(3, test::kPrintWaitMs));
    for (const QByteArray &job : kitchenPrinter.jobs())
        EXPECT_TRUE(job == arabic) << "after the sale, its reprint, the server's lines";

    test::run(sale->printing()->updatePrintSetting(QStringLiteral("pos_receipt_template"), QStringLiteral("arabic_english")));
    ASSERT_EQ(sale->printing()->receiptTemplate(), QStringLiteral("arabic_english"));
    const QByteArray bilingual = drawn(QStringLiteral("arabic_english"));
    ASSERT_FALSE(bilingual == drawn(QStringLiteral("arabic_english"), 0, 3));
    ASSERT_TRUE(sellTeaAndCoffee());
    ASSERT_TRUE(kitchenPrinter.waitForJobs(4, test::kPrintWaitMs));
    test::run(sale->printing()->printKitchenReceiptManual(77));
    test::run(sale->printing()->printKitchenReceiptManual(8));
    ASSERT_TRUE(kitchenPrinter.waitForJobs(6, test::kPrintWaitMs));
    for (const QByteArray &job : kitchenPrinter.jobs().mid(3))
        EXPECT_TRUE(job == bilingual) << "after the sale, its reprint, the server's lines";
}

} // namespace
