#pragma once
// The register's roads on the real window: the register as the server keeps it, the shift's
// close whose answer is lost, and the cashier's sign-out and sign-in again, through the X server.
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "kit/translations.h"
#include "window_road.h"

#include <memory>
#include <mutex>

namespace test {

class RegisterWindowRoad : public WindowRoad
{
protected:
    // The register as the server keeps it: #2 open with 300.00 until someone closes it; the
    // shift report of the last register closed, while none is open; a close sent loses its answer
    // (and is not recorded), or, once `refuse` is set, is refused as the server refuses a close of
    // a register no longer open. While `gateway` is set, a gateway answers the status 504.
    struct Register {
        std::mutex guard;
        bool open = true;
        kit::Json lastShift;
        bool refuse = false;
        bool gateway = false;
    };

    // The till served with the register above, and the cashier's sign-in.
    void serveTheRegister()
    {
        serveTheTill();
        business.server.on("POST", "/api/v1/employee/login", 200,
                           kit::dumpJson({{"success", true}, {"token", "road-token-2"}, {"role", {{"id", 2}, {"name", "Cashier"}}},
                                          {"user", {{"id", test::kCashierUserId}}}, {"is_cashier", true}}));
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [reg = reg](const RecordedRequest &) {
            const std::lock_guard lock(reg->guard);
            if (reg->gateway)
                return test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")};
            const kit::Json data = reg->open ? kit::Json{{"register", {{"id", 2}, {"status", "open"}, {"cash_in_hand", 300}}},
                                                         {"permissions", {"close_cash_register"}}}
                                             : kit::Json{{"register", nullptr}, {"is_open", false}, {"status", "closed"}};
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", data}})};
        });
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/details"), [reg = reg](const RecordedRequest &) {
            const std::lock_guard lock(reg->guard);
            const kit::Json shift = reg->open ? kit::Json{{"register_id", 2}, {"status", "open"}, {"open_time", "2026-01-01 08:00:00"},
                                                          {"cash_in_hand", 300}, {"expected_cash_balance", 300}, {"expected_network_balance", 0}}
                                              : reg->lastShift;
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", shift}})};
        });
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), [reg = reg](const RecordedRequest &) {
            const std::lock_guard lock(reg->guard);
            if (reg->refuse)
                return test::ScriptedReply{422, kit::dumpJson(kit::Json{{"success", false}, {"message", "There is no open cash register"}})};
            return test::ScriptedReply{.closeUnanswered = true};
        });
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/open"), [reg = reg](const RecordedRequest &) {
            const std::lock_guard lock(reg->guard);
            reg->open = true;
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", {{"id", 5}, {"status", "open"}}}})};
        });
    }

    PosCashRegisterController *cashRegister() const { return kit::Container::instance().find<PosCashRegisterController>(); }
    QList<RecordedRequest> closings() const { return business.posRequests("POST", "/cash-register/close"); }
    QString tr(const char *key) const
    {
        const kit::Translations *tables = kit::Container::instance().find<kit::Translations>();
        return tables ? tables->tr(QString::fromLatin1(key)) : QString();
    }

    // The register's details from the app bar, on to the close, and Close Shift: its answer is
    // lost and the till tells the close in doubt.
    void closeTheShiftAndLoseTheAnswer()
    {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("registerBadge"))));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("closeShiftButton"))));
        ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("cashField")) && !item(QStringLiteral("shiftDetailsButton")); }))
            << "the close dialog did not open";
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("closeShiftButton"))));
        ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("cashField")) && item(QStringLiteral("lookAgainButton")); }))
            << "the close in doubt is not told on the till";
        ASSERT_EQ(closings().size(), 1);
    }

    // Sign-out from the side menu, to the sign-in screens.
    void signOut()
    {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("menuButton"))));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("drawerEntry_logout"))));
        ASSERT_TRUE(waitForScreen(QStringLiteral("CustomerLoginView"))) << route().toStdString();
    }
    // The cashier's sign-in with a name and a password, from the customers' sign-in screen.
    void signIn()
    {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("employeeLoginButton"))));
        ASSERT_TRUE(waitForScreen(QStringLiteral("EmployeeLoginView"))) << route().toStdString();
        ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("usernameField")));
        ASSERT_NO_FATAL_FAILURE(typeThroughX(QStringLiteral("ali"), 30));
        ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("usernameField")) == QStringLiteral("ali"); }));
        ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("passwordField")));
        ASSERT_NO_FATAL_FAILURE(typeThroughX(QStringLiteral("secret"), 30));
        ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("passwordField")) == QStringLiteral("secret"); }));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("loginButton"))));
    }

    std::shared_ptr<Register> reg = std::make_shared<Register>();
};

} // namespace test
