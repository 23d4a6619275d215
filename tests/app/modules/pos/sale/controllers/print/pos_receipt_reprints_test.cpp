// Printing again for a sale that exists: the cashier receipt from the completion dialog and
// the sales list, and the kitchen ticket of the last sale or of an older one.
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

} // namespace
