// With printing after a sale left to the cashier, the question before printing and the
// sale-completed dialog come one after the other: the later one never covers the question.
#include "app/core/services/dialog_host.h"
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/cashier/controllers/pos_home_bottom_bar_state.h"
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Makes a cash sale through the bottom bar and follows the two dialogs by their traces: the
// question as an open confirm dialog in `host`, the completed dialog as a signal of `home`. The
// fixture's setup opens the register, loads the payment options and turns automatic printing off,
// so that a sale raises the question. The test then answers it both ways, and the signal must come
// once after either answer.
class PosCompletionDialogsTest : public test::PosFixture
{
protected:
    void SetUp() override
    {
        host.mount();
        serveOpenRegister();
        answer("GET", "/settings/shortcuts", {{"success", true}, {"data", kit::Json::array()}});
        startEngine();
        kit::Container::instance().lazyPut<PosDrawerController>([] { return std::make_unique<PosDrawerController>(); }, true);
        home = std::make_unique<PosHomeController>();
        test::run(sale->payments()->loadPaymentOptions(1));
        test::run(sale->printing()->updatePrintSetting(QStringLiteral("pos_auto_print_after_sale"), false));
        ASSERT_FALSE(sale->printing()->autoPrintAfterSale());
    }

    // The open question before printing, 0 when there is none.
    int openQuestion() const
    {
        for (int id : host.openDialogs())
            if (host.kindOf(id) == DialogHost::ConfirmKind)
                return id;
        return 0;
    }

    DialogHost host;
    // Declared after `host`, so it is destroyed first, while the dialog host still exists.
    std::unique_ptr<PosHomeController> home;
};

TEST_F(PosCompletionDialogsTest, TheSaleCompletedDialogWaitsUntilTheQuestionBeforePrintingIsAnswered)
{
    // Both passes share one engine and cart, so the first must end with no question open for the
    // second to find its own.
    for (const bool print : {true, false}) {
        SCOPED_TRACE(print ? "print" : "cancel");
        // A new spy for each pass starts at 0; one kept from the first pass would already hold 1
        // at the check made before the answer.
        QSignalSpy completed(home.get(), &PosHomeController::completionDialogRequested);
        test::run(sale->cart()->addProductToCart(test::makeProduct(1, 80)));
        test::run(home->bottomBar()->payAndComplete(QStringLiteral("cash")));
        ASSERT_TRUE(sale->cart()->cartLines().isEmpty()) << "the sale was made";

        const int question = openQuestion();
        ASSERT_NE(question, 0);
        EXPECT_TRUE(sale->printing()->askingBeforePrinting());
        EXPECT_EQ(completed.count(), 0) << "not over the question";

        // Cancelling reports no action: the dialog is just closed. Confirming reports the action
        // first, then closes the same id.
        if (print)
            host.reportAction(question, QStringLiteral("confirm"));
        host.close(question);
        ASSERT_TRUE(waitUntil([&] { return completed.count() == 1; }));
        EXPECT_FALSE(sale->printing()->askingBeforePrinting());
        EXPECT_EQ(completed.first().at(1).toString(), QStringLiteral("INV-77"));
        EXPECT_EQ(openQuestion(), 0);
    }
}

} // namespace
