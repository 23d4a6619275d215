/*
 * Exercises the cash register controller against the loopback server: status checks, opening,
 * closing, the shift report and the forms of both dialogs. The first fixture sets up only a router
 * and a connection that can be switched off, for the start-up and reconnection tests. The second
 * adds the POS engine and a dialog host and begins with no register known. A test scripts the
 * server's reply, runs a controller call to its end and then compares the status, the stored flag,
 * the current route, the snackbars and the request that was sent.
 */
#include "app/core/services/connection_service.h"
#include "app/core/services/dialog_host.h"
#include "app/core/services/my_services.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/office/controllers/pos_register_forms.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/fake_connectivity_source.h"
#include "support/loopback_printer.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// The two replies differ only in the status text, which decides between open and closed. Both
// carry a register, so both count as a successful check.
const kit::Json kOpenStatus = {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 50}}}}}};
const kit::Json kClosedStatus = {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "close"}}}}}};

kit::Json shiftJson(double expectedCash = 420.5)
{
    return {{"success", true},
            {"data",
             {{"status", "open"},
              {"open_time", "2026-01-01 08:00"},
              {"expected_cash_balance", expectedCash},
              {"expected_network_balance", 99.999},
              {"payment_methods_breakdown", {{"cash", {{"sale", 100}, {"net", 100}}}, {"advance", {{"sale", 5}, {"net", 7}}}}}}}};
}

// Has the router on the gate and a connectivity source under the test's control. The controller is
// not created until start(), so a test can set the stored flag and the replies that its start-up
// will meet.
class PosCashRegisterTest : public test::PosFixture
{
protected:
    PosCashRegisterTest()
    {
        kit::Container &di = kit::Container::instance();
        router = di.put(std::make_unique<kit::Router>(di), true);
        router->setRoutes({kit::RouteDefinition(QStringLiteral("/pos"), QUrl()), kit::RouteDefinition(QStringLiteral("/pos/cashier"), QUrl()),
                           kit::RouteDefinition(QStringLiteral("/pos/shift-details"), QUrl())});
        router->offAllNamed(QStringLiteral("/pos"));
        // The raw pointer is taken before the service receives the source. The service then owns
        // it, and the pointer is good for as long as the service lives.
        auto source = std::make_unique<test::FakeConnectivitySource>();
        connectivity = source.get();
        di.put(std::make_unique<ConnectionService>(std::move(source)), true);
        test::processEvents(20);
    }
    // The controller as the POS bindings build it; its start-up runs.
    PosCashRegisterController &start()
    {
        // find() creates the controller on first use, so the start-up request goes out from here
        // and its reply must already be scripted.
        kit::Container::instance().lazyPut<PosCashRegisterController>([] { return std::make_unique<PosCashRegisterController>(); }, true);
        reg = kit::Container::instance().find<PosCashRegisterController>();
        return *reg;
    }
    // Reads the flag from the preferences themselves, not from the controller, and takes a missing
    // one as closed.
    bool storedOpen() { return env.prefs().getBool(PosCashRegisterController::registerOpenKey).value_or(false); }
    int statusChecks() const { return int(requestsTo("GET", "/cash-register/status").size()); }
    // Waits until the running status check is over, whatever its outcome; a failure ends the wait
    // just like a success.
    void settle() { ASSERT_TRUE(waitUntil([&] { return reg->registerStatus() != StatusRequest::loading; })); }

    kit::Router *router = nullptr;
    test::FakeConnectivitySource *connectivity = nullptr;
    // The container owns the controller. The guarded pointer turns null if the controller is
    // destroyed and never dangles.
    QPointer<PosCashRegisterController> reg;
};

// On start the controller shows the flag from the last run until the server has answered. Two
// checks are made at that time, but only one request may go out.
TEST_F(PosCashRegisterTest, TheStoredFlagHoldsUntilTheFirstReplyAndThePostFrameCheckIsSwallowed)
{
    env.prefs().setBool(PosCashRegisterController::registerOpenKey, true);
    // The delay of 300 ms keeps the first check under way long enough for the second one to fall
    // into it.
    server.on("GET", "/api/pos/v1/cash-register/status", test::ScriptedReply{200, kit::dumpJson(kOpenStatus), QStringLiteral("application/json"), 300});
    start();
    EXPECT_TRUE(reg->isRegisterOpen()) << "the stored flag before the server answers";
    ASSERT_TRUE(waitUntil([&] { return statusChecks() >= 1; }));
    // The reply comes 300 ms later: the post-frame check, made meanwhile, must not have sent.
    settle();
    EXPECT_EQ(statusChecks(), 1) << "the post-frame check is swallowed while the first is on its way";
    EXPECT_TRUE(reg->hasCashRegister());
    EXPECT_EQ(router->currentRoute(), "/pos") << "the first check never navigates";
}

// Runs each kind of reply through one controller. The open reply comes first and the closed one
// right after it, so the flag is seen to change in both directions.
TEST_F(PosCashRegisterTest, StatusOutcomes)
{
    struct Case {
        const char *name;
        int status;
        kit::Json reply;
        StatusRequest expected;
        bool open;
    } cases[] = {
        {"open", 200, kOpenStatus, StatusRequest::success, true},
        {"closed", 200, kClosedStatus, StatusRequest::success, false},
        {"refused", 200, {{"success", false}}, StatusRequest::failure, false},
        {"no register", 200, {{"success", true}, {"data", kit::Json::object()}}, StatusRequest::failure, false},
        {"server down", 500, kit::Json::object(), StatusRequest::serverfailure, false},
    };
    // The stored flag starts as true, so a false at the end of a case can only have been written
    // by the controller.
    env.prefs().setBool(PosCashRegisterController::registerOpenKey, true);
    answer("GET", "/cash-register/status", kOpenStatus);
    start();
    settle();
    for (const Case &c : cases) {
        answer("GET", "/cash-register/status", c.reply, c.status);
        // False means that the check must not navigate. The test only looks at the state it
        // leaves.
        test::run(reg->checkCashRegisterStatus(false));
        EXPECT_EQ(reg->registerStatus(), c.expected) << c.name;
        EXPECT_EQ(reg->isRegisterOpen(), c.open) << c.name;
        EXPECT_EQ(storedOpen(), c.open) << c.name;
        // A register is known only after a success. Failures drop the one from the case before and
        // also store the flag as closed.
        EXPECT_EQ(reg->hasCashRegister(), c.expected == StatusRequest::success) << c.name;
    }
    EXPECT_TRUE(notices.notices().isEmpty()) << "a status check shows nothing";
}

// Both requests lose their connection first, and coming back online must repeat both without being
// asked.
TEST_F(PosCashRegisterTest, AReconnectionFetchesAgainWhatTheConnectionLost)
{
    // The server cuts the connection without a reply. That gives serverException, whereas a 500
    // reply in the test above gives serverfailure.
    server.on("GET", "/api/pos/v1/cash-register/status", test::ScriptedReply{.drop = true});
    server.on("GET", "/api/pos/v1/cash-register/details", test::ScriptedReply{.drop = true});
    start();
    settle();
    test::run(reg->getShiftDetails());
    EXPECT_EQ(reg->registerStatus(), StatusRequest::serverException);
    EXPECT_EQ(reg->shiftDetailsStatus(), StatusRequest::serverException);
    // The message comes from the failed report, since a status check on its own shows none.
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "failed_to_load_data"));

    answer("GET", "/cash-register/status", kOpenStatus);
    answer("GET", "/cash-register/details", shiftJson());
    server.clearRequests();
    // Going to none first makes the wifi that follows a reconnection.
    connectivity->change({QStringLiteral("none")});
    connectivity->change({QStringLiteral("wifi")});
    ASSERT_TRUE(waitUntil([&] { return reg->hasShiftDetails() && reg->hasCashRegister(); }));
    // The requests were cleared before the change, so this one is the check made on reconnecting.
    EXPECT_EQ(statusChecks(), 1);
    EXPECT_EQ(router->currentRoute(), "/pos/cashier") << "the reconnection check may move on";
}

// For the tests that open, close and print: the POS engine runs, the dialogs are mounted, and each
// test begins on the gate without a known register.
class PosCashRegisterEngineTest : public PosCashRegisterTest
{
protected:
    PosCashRegisterEngineTest()
    {
        serveOpenRegister();
        startEngine();
        // The refused reply replaces the open one before the controller starts. Otherwise the
        // start-up check would find a register and the test would not begin from an empty state.
        answer("GET", "/cash-register/status", {{"success", false}});
        start();
        settle();
        // The check after the first frame may start only once the first check has ended, so events
        // are run and the status is awaited a second time.
        test::processEvents(50);
        settle();
        // Whatever the start-up did to the route, the requests and the snackbars is reset here, so
        // the tests see their own effects only.
        router->offAllNamed(QStringLiteral("/pos"));
        server.clearRequests();
        notices.clear();
        dialogs.mount();
    }
    DialogHost dialogs;
};

// Covers all that follows a successful opening: the customers are loaded again, the dialogs close,
// and the cashier replaces the gate.
TEST_F(PosCashRegisterEngineTest, AnOpenReloadsCustomersClosesEveryDialogAndGoesToTheCashier)
{
    // With no customer selected beforehand, the walk-in customer found later must come from the
    // reload. The two dialogs opened next, one of them unrelated, show that more than the
    // register's own dialog is closed.
    sale->setSelectedCustomer(std::nullopt);
    dialogs.open(QStringLiteral("confirm"));
    dialogs.open(PosCashRegisterController::openDialogPage);
    answer("POST", "/cash-register/open", envelope({{"id", 8}, {"status", "open"}}));
    answer("GET", "/cash-register/status", kOpenStatus);

    EXPECT_TRUE(test::run(reg->openCashRegister(150.5)));
    const kit::Json body = bodyOf(requestsTo("POST", "/cash-register/open").first());
    // The size is checked as well, so an extra field in the request fails the test.
    EXPECT_EQ(body.size(), 3u);
    EXPECT_EQ(body["location_id"], 1);
    EXPECT_EQ(body["initial_amount"], 150.5);
    EXPECT_EQ(body["opening_note"], PosCashRegisterController::openingNote.toStdString());
    QStringList order;
    for (const test::RecordedRequest &r : server.requests())
        order << r.path;
    // The customers and then the default customer are requested right after the opening. Only the
    // first three requests are compared, so later ones may come in any order.
    EXPECT_EQ(order.mid(0, 3), (QStringList{"/api/pos/v1/cash-register/open", "/api/pos/v1/customers", "/api/pos/v1/customers/default"}));
    ASSERT_TRUE(sale->selectedCustomer());
    EXPECT_EQ(sale->selectedCustomer()->name, "Walk-In Customer");
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "cash_register_opened_successfully"));
    EXPECT_TRUE(dialogs.openDialogs().isEmpty());
    EXPECT_EQ(router->currentRoute(), "/pos/cashier");
    // A depth of 1 means that the cashier has replaced the gate, so going back cannot return to
    // it.
    EXPECT_EQ(router->depth(), 1);
    EXPECT_TRUE(reg->isRegisterOpen());
    EXPECT_TRUE(context->isCashRegisterOpen());
    EXPECT_TRUE(storedOpen());
}

// A refusal because a register is already open counts as opened, whether the text is English or
// Arabic, under msg or message, with 422 or 400. Another refusal shows the server's own text, and
// a 500 without a text shows a general one.
TEST_F(PosCashRegisterEngineTest, RefusedOpens)
{
    struct Case {
        kit::Json reply;
        int status;
        bool opened;
        const char *message;  // none: no snackbar
    } cases[] = {
        {{{"success", false}, {"msg", "Register already open for this user"}}, 422, true, nullptr},
        {{{"success", false}, {"message", "يوجد صندوق مفتوح بالفعل"}}, 400, true, nullptr},
        {{{"success", false}, {"message", "Location closed"}}, 422, false, "Location closed"},
        {kit::Json::object(), 500, false, "Failed to connect to server"},
    };
    answer("GET", "/cash-register/status", kOpenStatus);
    for (const Case &c : cases) {
        // The first two cases end on the cashier, so each round goes back to the gate and starts
        // without old messages.
        router->offAllNamed(QStringLiteral("/pos"));
        reg->clearJustClosed();
        notices.clear();
        answer("POST", "/cash-register/open", c.reply, c.status);
        EXPECT_EQ(test::run(reg->openCashRegister(10)), c.opened) << c.reply.dump();
        if (c.message) {
            EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", c.message));
            EXPECT_EQ(reg->registerStatus(), StatusRequest::failure);
        } else {
            EXPECT_TRUE(notices.notices().isEmpty()) << c.reply.dump();
            EXPECT_EQ(reg->registerStatus(), StatusRequest::success);
            // The result of the opening may be there before the status check has finished, so the
            // route is awaited here and not read at once.
            EXPECT_TRUE(waitUntil([&] { return router->currentRoute() == "/pos/cashier"; })) << "the status check that follows moves on";
            settle();
        }
    }
}

// Goes through closing without a register, a successful closing, the pause on the gate and a
// refused closing.
TEST_F(PosCashRegisterEngineTest, ClosingSendsTheCountsAndStaysOnTheGateUntilItClearsTheFlag)
{
    // The fixture leaves no register, so the call ends with a warning and must not send anything.
    EXPECT_FALSE(test::run(reg->closeCashRegister(QStringLiteral("x"), 1, 2)));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "no_cash_register_to_close"));
    EXPECT_TRUE(requestsTo("POST", "/cash-register/close").isEmpty());

    answer("GET", "/cash-register/status", kOpenStatus);
    test::run(reg->checkCashRegisterStatus(true));
    ASSERT_EQ(router->currentRoute(), "/pos/cashier");
    answer("GET", "/cash-register/details", shiftJson());
    test::run(reg->getShiftDetails());
    answer("POST", "/cash-register/close", envelope({{"id", 3}, {"status", "close"}}));
    // The note consists of blanks only and must arrive as an empty text.
    EXPECT_TRUE(test::run(reg->closeCashRegister(QStringLiteral("   "), 400.25, 99)));
    const std::string sent(requestsTo("POST", "/cash-register/close").first().body.constData());
    // Comparing the whole text fixes the names, the order and the number forms of the fields: the
    // 99 passed in is sent as 99.0, and total_cheques is sent as 0.
    EXPECT_EQ(kit::Json::parse(sent).dump(),
              R"({"register_id":3,"closing_amount":400.25,"closing_network_amount":99.0,"total_cheques":0,"closing_note":""})");
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success_title", "cash_register_closed_successfully"));
    EXPECT_EQ(router->currentRoute(), "/pos");
    EXPECT_EQ(router->depth(), 1);
    EXPECT_TRUE(reg->justClosed());
    EXPECT_FALSE(reg->isRegisterOpen());
    EXPECT_FALSE(reg->hasShiftDetails());
    EXPECT_FALSE(storedOpen());

    // The check still updates the register to open; only the navigation is held back until the
    // gate clears the flag.
    test::run(reg->checkCashRegisterStatus(true));
    EXPECT_TRUE(reg->isRegisterOpen()) << "the server still says open";
    EXPECT_EQ(router->currentRoute(), "/pos") << "not before the gate has cleared the flag";
    reg->clearJustClosed();
    test::run(reg->checkCashRegisterStatus(true));
    EXPECT_EQ(router->currentRoute(), "/pos/cashier");

    // A refused closing changes nothing: the register stays open. The reply has no text, so the
    // controller's own message is shown.
    answer("POST", "/cash-register/close", {{"success", false}}, 422);
    EXPECT_FALSE(test::run(reg->closeCashRegister(QString(), 0, 0)));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "failed_to_close_cash_register"));
    EXPECT_TRUE(reg->isRegisterOpen());
}

// A stated right decides, and silence allows. A false ability or a list of permissions without
// close_cash_register stops the closing before the request, while a reply without either field
// lets it through.
TEST_F(PosCashRegisterEngineTest, ClosingNeedsTheRightWhenTheRecordStatesRights)
{
    struct Case {
        kit::Json extra;
        bool sent;
    } cases[] = {
        {{{"abilities", {{"can_close_cash_register", false}}}}, false},
        {{{"permissions", {"view_cash_register"}}}, false},
        {{{"permissions", {"close_cash_register"}}}, true},
        {kit::Json::object(), true},
    };
    answer("POST", "/cash-register/close", envelope({{"id", 3}}));
    for (const Case &c : cases) {
        kit::Json reply = kOpenStatus;
        // The rights lie beside the register in data, so they are read with each status check.
        for (auto it = c.extra.begin(); it != c.extra.end(); ++it)
            reply["data"][it.key()] = it.value();
        answer("GET", "/cash-register/status", reply);
        // Each round reads the status again, because a closing in the round before has dropped the
        // register.
        test::run(reg->checkCashRegisterStatus(false));
        ASSERT_TRUE(reg->hasCashRegister());
        server.clearRequests();
        notices.clear();
        test::run(reg->closeCashRegister(QString(), 1, 1));
        EXPECT_EQ(requestsTo("POST", "/cash-register/close").size(), c.sent ? 1 : 0) << c.extra.dump();
        if (!c.sent) {
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "permission_denied"));
        }
        // The flag is shared state of the controller, so it is cleared before the next case.
        reg->clearJustClosed();
    }
}

// Checks the reader of amounts by itself first and then through the opening form, where a refused
// text must reach neither the controller nor the server.
TEST_F(PosCashRegisterEngineTest, TheDialogFormsRefuseUnreadableAmounts)
{
    EXPECT_EQ(registerForms::readAmount(QStringLiteral("  ")), 0.0) << "empty stays 0";
    EXPECT_EQ(registerForms::readAmount(QStringLiteral(" 12.5 ")), 12.5);
    EXPECT_FALSE(registerForms::readAmount(QStringLiteral("abc")));
    // A negative amount and a decimal comma are refused, not corrected.
    EXPECT_FALSE(registerForms::readAmount(QStringLiteral("-50")));
    EXPECT_FALSE(registerForms::readAmount(QStringLiteral("12,5")));
    EXPECT_EQ(registerForms::readAmount(QString::fromUtf8("١٢٣")), 123.0) << "Arabic-Indic digits";
    EXPECT_EQ(registerForms::readAmount(QString::fromUtf8("۱۲٫۵")), 12.5) << "Eastern Arabic-Indic digits";
    // Separators and number notations a lenient parser might accept: an underscore, a hexadecimal
    // number, and thousands separators in Latin and in Arabic writing.
    for (const char *typed : {"1_000", "0x10", "1,000.50", "١٬٠٠٠"})
        EXPECT_FALSE(registerForms::readAmount(QString::fromUtf8(typed))) << typed;

    // The opening is refused by the server on purpose, as only the request and its amount matter
    // here.
    answer("POST", "/cash-register/open", {{"success", false}, {"message", "no"}}, 422);
    PosOpenRegisterForm open(reg);
    open.setAmountText(QStringLiteral("abc"));
    EXPECT_FALSE(open.submit());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "please_enter_valid_amount"));
    EXPECT_EQ(open.amountText(), "abc") << "the text stays";
    open.setAmountText(QStringLiteral("-50"));
    EXPECT_FALSE(open.submit());
    // Gives a request sent by mistake time to arrive before the list is checked to be empty.
    test::processEvents(50);
    EXPECT_TRUE(requestsTo("POST", "/cash-register/open").isEmpty());
    // An empty field is a valid zero, unlike the unreadable texts above, so this submit sends an
    // initial amount of 0.
    open.setAmountText(QString());
    EXPECT_TRUE(open.submit());
    ASSERT_TRUE(waitUntil([&] { return requestsTo("POST", "/cash-register/open").size() == 1; }));
    EXPECT_EQ(bodyOf(requestsTo("POST", "/cash-register/open").first())["initial_amount"], 0.0);
}

// The prefill takes the first source it has: the shift report, then the register, and empty texts
// without either. After that the form is sent through the real dialog.
TEST_F(PosCashRegisterEngineTest, TheCloseDialogIsPrefilledFromTheReportElseTheRegister)
{
    EXPECT_EQ(reg->closePrefill(), std::make_pair(QString(), QString())) << "neither";
    answer("GET", "/cash-register/status",
           {{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 50}, {"total_card", 10}, {"total_bank_transfer", 2.5}}}}}});
    test::run(reg->checkCashRegisterStatus(false));
    // Cash is the register's cash in hand. The network amount is the sum of card and bank
    // transfer, 10 + 2.5 = 12.50.
    EXPECT_EQ(reg->closePrefill(), std::make_pair(QStringLiteral("50.00"), QStringLiteral("12.50")));
    answer("GET", "/cash-register/details", shiftJson());
    test::run(reg->getShiftDetails());
    // The report now takes precedence over the register: 420.5 becomes 420.50 and 99.999 is
    // rounded to 100.00.
    EXPECT_EQ(reg->closePrefill(), std::make_pair(QStringLiteral("420.50"), QStringLiteral("100.00")));

    reg->showCloseCashRegisterDialog();
    ASSERT_EQ(dialogs.openDialogs().size(), 1);
    const int id = dialogs.openDialogs().first();
    EXPECT_EQ(dialogs.kindOf(id), PosCashRegisterController::closeDialogPage);
    auto *form = qobject_cast<PosCloseRegisterForm *>(dialogs.propertiesOf(id).value("form").value<QObject *>());
    ASSERT_TRUE(form);
    // The typed text has the letter O in place of zeros, which looks right on the screen but is
    // not a number.
    form->setCashText(QStringLiteral("4OO"));
    EXPECT_FALSE(form->submit());
    EXPECT_TRUE(dialogs.isOpen(id)) << "a typo keeps the dialog and sends nothing";
    answer("POST", "/cash-register/close", envelope({{"id", 3}}));
    form->setCashText(QStringLiteral("400"));
    form->setNoteText(QStringLiteral(" counted "));
    EXPECT_TRUE(form->submit());
    EXPECT_TRUE(dialogs.isOpen(id) && form->sending()) << "the dialog shows the close on its way";
    // While the first closing is on its way a further submit is refused, and the count of one
    // request below confirms it.
    EXPECT_FALSE(form->submit()) << "a second press while it is on its way";
    ASSERT_TRUE(waitUntil([&] { return reg->justClosed() && !dialogs.isOpen(id); })) << "the dialog goes once the answer is in";
    ASSERT_EQ(requestsTo("POST", "/cash-register/close").size(), 1);
    const kit::Json body = bodyOf(requestsTo("POST", "/cash-register/close").first());
    EXPECT_EQ(body["closing_amount"], 400.0);
    // The network field was not touched, so the rounded prefill is sent, not the 99.999 of the
    // report.
    EXPECT_EQ(body["closing_network_amount"], 100.0);
    EXPECT_EQ(body["closing_note"], "counted");
}

// Takes the three steps in the order in which the controller can stop: no printer chosen, a chosen
// id that is not among the saved printers, and a printer that prints.
TEST_F(PosCashRegisterEngineTest, PrintingTheShiftReport)
{
    answer("GET", "/cash-register/details", shiftJson());
    test::run(reg->getShiftDetails());
    PosPrinterStorage storage(env.prefs());

    test::run(reg->printShiftDetails());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "no_cashier_printer_selected"));

    test::LoopbackPrinter printer;
    storage.savePrinters({SavedPrinter(QStringLiteral("p1"), QStringLiteral("Front"), PrinterConnectionType::network,
                                       QStringLiteral("127.0.0.1"), printer.port(), 80)});
    // The saved list holds only p1, so this id leads nowhere. The controller must report it and
    // must not fall back to the printer that exists.
    storage.setCashierPrinterId(QStringLiteral("gone"));
    test::run(reg->printShiftDetails());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error", "printer_not_found"));
    EXPECT_TRUE(printer.connections().isEmpty());

    notices.clear();
    storage.setCashierPrinterId(QStringLiteral("p1"));
    test::run(reg->printShiftDetails());
    ASSERT_TRUE(printer.waitForJobs(1));
    EXPECT_EQ(printer.jobs().size(), 1);
    EXPECT_FALSE(printer.jobs().first().isEmpty());
    // At least two messages are expected, the notice that printing starts and the result. The
    // notice has to be the first of them.
    ASSERT_GE(notices.notices().size(), 2);
    EXPECT_EQ(notices.notices().first().kind, Kind::infoSnackbar);
    EXPECT_EQ(notices.notices().first().message, "printing_shift_report");
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "printed_successfully"));
}

} // namespace
