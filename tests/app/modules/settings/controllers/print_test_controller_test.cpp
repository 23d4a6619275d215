// The print test screen's controller with a loopback printer: the warnings before printing, the
// receipt on the cashier printer, and its binding registering the print service it needs.
#include "app/core/functions/user_feedback.h"
#include "app/core/services/kot_printing_service.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/settings/bindings/print_test_binding.h"
#include "app/modules/settings/controllers/print_test_controller.h"
#include "kit/container.h"
#include "support/auth_fixture.h"
#include "support/loopback_printer.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

using namespace test;

namespace {

class PrintTestControllerTest : public ::testing::Test
{
protected:
    PrintTestControllerTest()
    {
        // No POS screen was opened: nothing has registered the print service yet.
        EXPECT_FALSE(kit::Container::instance().isRegistered<KotPrintingService>());
        // The binding registers what find() then looks up, so it has to run first.
        PrintTestBinding::dependencies();
        controller = kit::Container::instance().find<PrintTestController>();
    }

    // A new wrapper over the same preferences per call, so a printer saved through one is seen
    // through the next and by the controller.
    PosPrinterStorage storage() { return PosPrinterStorage(env.prefs()); }

    AppEnvironment env;
    NoticeCapture notices;
    // Borrowed from the container; the tests check it for null before use.
    PrintTestController *controller = nullptr;
};

} // namespace

TEST_F(PrintTestControllerTest, WarnsWithoutAUsableCashierPrinterAndPrintsNothing)
{
    ASSERT_TRUE(controller);
    run(controller->printHighFidelityTest());
    ASSERT_TRUE(notices.last());
    EXPECT_EQ(notices.last()->kind, feedback::Kind::warningSnackbar);
    EXPECT_EQ(notices.last()->message, QStringLiteral("حدد طابعة الكاشير أولاً من الإعدادات"));
    EXPECT_FALSE(controller->isPrinting());

    // An id with no saved printer behind it: the first warning no longer applies, and the lookup
    // of 7 in an empty list gives the second one.
    storage().setCashierPrinterId(QStringLiteral("7"));
    run(controller->printHighFidelityTest());
    EXPECT_EQ(notices.last()->message, QStringLiteral("الطابعة المحددة غير موجودة"));
    EXPECT_FALSE(controller->isPrinting());
}

TEST_F(PrintTestControllerTest, PrintsTheTestReceiptOnTheCashierPrinter)
{
    ASSERT_TRUE(controller);
    LoopbackPrinter device;
    storage().savePrinters({SavedPrinter(QStringLiteral("5"), QStringLiteral("Front"), PrinterConnectionType::network,
                                         QStringLiteral("127.0.0.1"), device.port())});
    storage().setCashierPrinterId(QStringLiteral("5"));
    // The task runs up to its first suspension before run() is called, so the printing flag is
    // already up and a second press can be tried in between.
    auto task = controller->printHighFidelityTest();
    EXPECT_TRUE(controller->isPrinting());
    // A second press while printing starts nothing.
    run(controller->printHighFidelityTest());
    run(std::move(task));
    ASSERT_TRUE(device.waitForJobs(1));
    // Printing was called twice and one job arrived, which shows that the second call ended
    // without sending.
    EXPECT_EQ(device.jobs().size(), 1);
    EXPECT_GT(device.jobs()[0].size(), 5000);  // a raster picture, not a text page
    EXPECT_EQ(notices.last()->kind, feedback::Kind::successSnackbar);
    EXPECT_EQ(notices.last()->message, QStringLiteral("تم إرسال تجربة الطباعة بنجاح"));
    EXPECT_FALSE(controller->isPrinting());

    // The printer stops answering: the one error message.
    storage().savePrinters({SavedPrinter(QStringLiteral("5"), QStringLiteral("Front"), PrinterConnectionType::network,
                                         QStringLiteral("127.0.0.1"), closedPort())});
    // The cashier id 5 is still stored and still matches a saved printer, so the lookup succeeds
    // and the failure comes from the closed port.
    run(controller->printHighFidelityTest());
    EXPECT_EQ(notices.last()->kind, feedback::Kind::errorSnackbar);
    EXPECT_EQ(notices.last()->message, QStringLiteral("حدث خطأ أثناء طباعة التجربة"));
    EXPECT_FALSE(controller->isPrinting());
}

TEST(PrintTestSale, TheInventedSaleAddsUp)
{
    const PosSaleModel sale = PrintTestController::generateMockSale();
    EXPECT_EQ(sale.id, 9999);
    EXPECT_EQ(sale.invoiceNo, QStringLiteral("TEST-2024-001"));
    ASSERT_EQ(sale.sellLines.size(), 2);
    // The two line totals make up the final total by themselves, with no tax added on top, so
    // changing a line means changing the total too.
    EXPECT_DOUBLE_EQ(sale.sellLines[0].lineTotal + sale.sellLines[1].lineTotal, sale.finalTotal);
    EXPECT_DOUBLE_EQ(sale.taxAmount, 15);
}
