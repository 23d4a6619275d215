// A cashier's shift from end to end against the loopback server and printer: a closed register
// at the gate, opening it, recording an expense and finding it listed, printing the shift
// report and closing the shift with counted amounts.
#include "app/core/services/dialog_host.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_controller.h"
#include "app/modules/pos/office/controllers/pos_expense_form.h"
#include "app/modules/pos/office/controllers/pos_register_forms.h"
#include "kit/router.h"
#include "support/loopback_printer.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

// Adds a dialog host to the engine fixture, so that the register dialogs really open and the test
// can fill in their forms.
class PosCashOfficeFlowTest : public test::PosFixture
{
protected:
    // The form of the dialog on top of the root dialog host.
    template <class Form>
    Form *topForm()
    {
        // The last id in the list is the dialog on top. The result is null when no dialog is open
        // or when the form in it is of another type, so a test must check it before use.
        const QList<int> open = dialogs.openDialogs();
        return open.isEmpty() ? nullptr : qobject_cast<Form *>(dialogs.propertiesOf(open.last()).value("form").value<QObject *>());
    }

    DialogHost dialogs;
};

// One long scenario in which each part needs the one before: the expense belongs to the opened
// shift, the report is printed from the fetched details, and the closing form takes its amount
// from the same details.
TEST_F(PosCashOfficeFlowTest, OpenRecordAnExpensePrintAndCloseTheShift)
{
    serveOpenRegister();
    startEngine();
    dialogs.mount();
    kit::Container &di = kit::Container::instance();
    kit::Router *router = di.put(std::make_unique<kit::Router>(di), true);
    // The routes carry empty page addresses, because only the names and the depth of the stack are
    // checked here.
    router->setRoutes({kit::RouteDefinition(QStringLiteral("/pos"), QUrl()), kit::RouteDefinition(QStringLiteral("/pos/cashier"), QUrl()),
                       kit::RouteDefinition(QStringLiteral("/pos/expenses"), QUrl())});
    router->offAllNamed(QStringLiteral("/pos"));

    // The gate meets a closed register.
    answer("GET", "/cash-register/status", {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "close"}}}}}});
    di.lazyPut<PosCashRegisterController>([] { return std::make_unique<PosCashRegisterController>(); }, true);
    // The first find() creates the controller and with it the first status check, so the closed
    // reply has to be in place by now.
    PosCashRegisterController *reg = di.find<PosCashRegisterController>();
    ASSERT_TRUE(waitUntil([&] { return reg->hasCashRegister() && reg->registerStatus() == StatusRequest::success; }));
    test::processEvents(50);
    EXPECT_FALSE(reg->isRegisterOpen());
    EXPECT_EQ(router->currentRoute(), "/pos");

    // Opening it from its dialog.
    const kit::Json open = {{"register", {{"id", 4}, {"status", "open"}, {"cash_in_hand", 100}}}, {"permissions", {"close_cash_register"}}};
    answer("POST", "/cash-register/open", envelope({{"id", 4}, {"status", "open"}, {"cash_in_hand", 100}, {"permissions", {"close_cash_register"}}}));
    // From here on the status route reports an open register for the rest of the test, also after
    // the closing. The last check depends on that.
    answer("GET", "/cash-register/status", {{"success", true}, {"data", open}});
    reg->showOpenCashRegisterDialog();
    auto *openForm = topForm<PosOpenRegisterForm>();
    ASSERT_TRUE(openForm);
    openForm->setAmountText(QStringLiteral("100"));
    EXPECT_TRUE(openForm->submit());
    // The way to the cashier comes after the reply to the open request, so the route is awaited,
    // and only then are the flag and the closed dialog checked.
    ASSERT_TRUE(waitUntil([&] { return router->currentRoute() == "/pos/cashier"; }));
    EXPECT_TRUE(reg->isRegisterOpen());
    EXPECT_TRUE(dialogs.openDialogs().isEmpty());

    // Recording an expense and finding it in the list.
    // Shared with the routes, which may answer as the test ends.
    const auto listed = std::make_shared<kit::Json>(kit::Json::array());
    // Answers with whatever has been recorded so far, as the only page. The list is thus empty on
    // the first load and holds one entry after the save.
    server.on("GET", "/connector/api/expense", [listed](const test::RecordedRequest &) {
        test::ScriptedReply reply;
        reply.body = kit::dumpJson({{"data", {{"data", *listed}, {"last_page", 1}}}});
        return reply;
    });
    // Keeps the amount and the date exactly as the form sent them, so the amount found in the list
    // later has made the whole round trip.
    server.on("POST", "/connector/api/expense", [listed](const test::RecordedRequest &request) {
        const kit::Json body = kit::parseJson(request.body).value_or(kit::Json());
        listed->push_back({{"id", 70}, {"final_total", body["final_total"]}, {"transaction_date", body["transaction_date"]}});
        test::ScriptedReply reply;
        reply.body = kit::dumpJson({{"success", true}, {"data", {{"id", 70}}}});
        return reply;
    });
    di.lazyPut<PosExpenseController>([] { return std::make_unique<PosExpenseController>(); }, true);
    PosExpenseController *expenses = di.find<PosExpenseController>();
    ASSERT_TRUE(waitUntil([&] { return expenses->expensesStatus() == StatusRequest::success; }));
    EXPECT_TRUE(expenses->expenses().isEmpty());
    PosExpenseForm form;
    form.setController(expenses);
    form.setAmountText(QStringLiteral("35.5"));
    EXPECT_TRUE(test::run(form.save()));
    // Nothing here asks for a reload: the saved expense must appear in the controller's list by
    // itself.
    ASSERT_TRUE(waitUntil([&] { return expenses->expenses().size() == 1; }));
    EXPECT_EQ(expenses->expenses().first().finalTotal, 35.5);

    // Printing the shift report.
    answer("GET", "/cash-register/details",
           envelope({{"status", "open"}, {"expected_cash_balance", 64.5}, {"expected_network_balance", 0}, {"total_expense", 35.5}}));
    // The report and the closing form both use these details, so they are fetched first. The
    // expected 64.5 is the opening 100 less the expense of 35.5.
    test::run(reg->getShiftDetails());
    test::LoopbackPrinter printer;
    PosPrinterStorage storage(env.prefs());
    storage.savePrinters({SavedPrinter(QStringLiteral("front"), QStringLiteral("Front"), PrinterConnectionType::network,
                                       QStringLiteral("127.0.0.1"), printer.port(), 58)});
    // Saving a printer does not yet choose it; the cashier role has to name its id.
    storage.setCashierPrinterId(QStringLiteral("front"));
    test::run(reg->printShiftDetails());
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_EQ(printer.jobs().size(), 1);

    // Closing with counted amounts: the app stays on the gate.
    answer("POST", "/cash-register/close", envelope({{"id", 4}, {"status", "close"}}));
    reg->showCloseCashRegisterDialog();
    auto *closeForm = topForm<PosCloseRegisterForm>();
    ASSERT_TRUE(closeForm);
    // The cash field is prefilled with the expected balance from the details, written with two
    // decimals.
    EXPECT_EQ(closeForm->cashText(), "64.50");
    // The counted 60 is 4.50 below the expected 64.50. Only the count and the note are typed, and
    // the request below must carry them.
    closeForm->setCashText(QStringLiteral("60"));
    closeForm->setNoteText(QStringLiteral("short by 4.50"));
    EXPECT_TRUE(closeForm->submit());
    ASSERT_TRUE(waitUntil([&] { return reg->justClosed(); }));
    // The register id comes from the status reply after the opening (4), not from the closed
    // register 3 the shift began with.
    const kit::Json body = bodyOf(requestsTo("POST", "/cash-register/close").first());
    EXPECT_EQ(body["register_id"], 4);
    EXPECT_EQ(body["closing_amount"], 60.0);
    EXPECT_EQ(body["closing_note"], "short by 4.50");
    EXPECT_FALSE(context->isCashRegisterOpen());
    // This check is allowed to navigate, and an open register would normally lead to the cashier.
    // The flag set by the closing holds it back.
    test::run(reg->checkCashRegisterStatus(true));
    EXPECT_EQ(router->currentRoute(), "/pos") << "even while the server still reports the register open";
    EXPECT_EQ(router->depth(), 1);
}

} // namespace
