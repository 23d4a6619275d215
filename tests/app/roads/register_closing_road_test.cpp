// The shift closed from the till through the window at 1366 x 768, the server slow to answer and
// then losing the answer: the close shows itself on its way and holds the till meanwhile; in
// doubt, it is told on the till, also after a sign-out and the next sign-in; once the server
// shows the register closed with the figures sent, "Look again" takes the till to the register's
// opening as a close does, and nothing is sent again.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/office/controllers/pos_cash_register_controller.h"
#include "cashier_road.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using test::RecordedRequest;

class RegisterClosingRoadTest : public test::CashierRoad, public ::testing::WithParamInterface<const char *>
{
protected:
    // The register as the server keeps it: open until the closing is taken as recorded (the
    // figures it was closed with). A closing sent waits for `answer` and then loses its answer.
    struct Register {
        std::mutex guard;
        bool open = true;
        kit::Json closedWith;
        std::atomic_bool answer{false};
    };
    // The answer goes whatever becomes of the test: nothing is left waiting on the server.
    struct Answering {
        std::shared_ptr<Register> reg;
        ~Answering() { reg->answer = true; }
    };

    void serveTheRegister()
    {
        business.servePos(true, printer.port());
        business.server.on("POST", "/api/v1/employee/login", 200,
                           kit::dumpJson({{"success", true}, {"token", "road-token-2"}, {"role", {{"id", 2}, {"name", "Cashier"}}},
                                          {"user", {{"id", test::kCashierUserId}}}, {"is_cashier", true}}));
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), [reg = reg](const RecordedRequest &) {
            const std::lock_guard lock(reg->guard);
            const kit::Json data = reg->open ? kit::Json{{"register", {{"id", 3}, {"status", "open"}, {"cash_in_hand", 150}}},
                                                         {"permissions", {"close_cash_register"}}}
                                             : kit::Json{{"register", nullptr}, {"is_open", false}, {"status", "closed"}};
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", data}})};
        });
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/details"), [reg = reg](const RecordedRequest &) {
            const std::lock_guard lock(reg->guard);
            kit::Json shift = {{"register_id", 3}, {"status", reg->open ? "open" : "close"}, {"open_time", "2026-01-01 08:00:00"},
                               {"cash_in_hand", 150}, {"expected_cash_balance", 150}, {"expected_network_balance", 0}};
            if (!reg->open)
                shift.update(reg->closedWith);
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", shift}})};
        });
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"), [reg = reg](const RecordedRequest &) {
            // Held until the test lets it go (at most a minute: a test that failed meanwhile ends).
            for (int waited = 0; !reg->answer && waited < 60000; waited += 5)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return test::ScriptedReply{.closeUnanswered = true};
        });
        signInStaff(true);
        setLanguage(GetParam());
        launch();
        reachTheCashierScreen();
    }

    PosCashRegisterController *cashRegister() const { return kit::Container::instance().find<PosCashRegisterController>(); }
    PosDrawerController *sideMenu() const { return kit::Container::instance().find<PosDrawerController>(); }
    QList<RecordedRequest> closings() const { return business.posRequests("POST", "/cash-register/close"); }

    // Sign-out from the side menu, and the cashier's sign-in again with a name and a password.
    void signOutAndIn()
    {
        ASSERT_TRUE(click(QStringLiteral("menuButton")));
        ASSERT_TRUE(waitFor([&] {
            QQuickItem *panel = item(QStringLiteral("drawerPanel"));
            return sideMenu() && sideMenu()->isOpen() && panel && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
        })) << "the side menu did not open";
        ASSERT_TRUE(click(QStringLiteral("drawerEntry_logout")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("CustomerLoginView"))) << route().toStdString();
        ASSERT_TRUE(click(QStringLiteral("employeeLoginButton")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("EmployeeLoginView"))) << route().toStdString();
        for (const auto &[field, text] : {std::pair{"usernameField", "ali"}, {"passwordField", "secret"}}) {
            QQuickItem *input = waitForItem(QString::fromLatin1(field));
            ASSERT_NE(input, nullptr) << field;
            click(input);
            ASSERT_TRUE(waitFor([&] { return input->hasActiveFocus(); })) << field << ": the keyboard is at " << focusedName();
            type(QString::fromLatin1(text));
        }
        ASSERT_TRUE(click(QStringLiteral("loginButton")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    }

    std::shared_ptr<Register> reg = std::make_shared<Register>();
};

TEST_P(RegisterClosingRoadTest, ACloseOnItsWayHoldsTheTill_InDoubtItIsToldAfterTheNextSignIn_FoundMadeItLeadsToTheOpening)
{
    const Answering answering{reg};
    serveTheRegister();

    // The register's details from the app bar, and on to the close.
    ASSERT_TRUE(click(QStringLiteral("registerBadge")));
    ASSERT_TRUE(click(QStringLiteral("closeShiftButton")));
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("cashField")) && !item(QStringLiteral("shiftDetailsButton")); }))
        << "the close dialog did not open";
    QQuickItem *note = item(QStringLiteral("noteField"));
    ASSERT_NE(note, nullptr);
    click(note);
    ASSERT_TRUE(waitFor([&] { return note->hasActiveFocus(); })) << "the keyboard is at " << focusedName();
    type(QStringLiteral("Shift A"));
    ASSERT_TRUE(click(QStringLiteral("closeShiftButton")));

    // On its way: the dialog says so and holds the till; no second press, no way out of it.
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("closingProgress")) && closings().size() == 1; })) << "the close shows nothing on its way";
    EXPECT_FALSE(item(QStringLiteral("closeShiftButton"))->isEnabled());
    shoot(QStringLiteral("road-register-close-on-its-way-%1").arg(QString::fromLatin1(GetParam())));
    key(Qt::Key_Escape);
    click(QStringLiteral("menuButton"));
    click(QStringLiteral("closeShiftButton"));
    ASSERT_TRUE(item(QStringLiteral("closingProgress"))) << "the dialog let the cashier out while the close is on its way";

    // The answer is lost: the dialog goes and the till tells the close in doubt.
    reg->answer = true;
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("cashField")) && item(QStringLiteral("lookAgainButton")); }))
        << "the close in doubt is not told on the till";
    EXPECT_FALSE(sideMenu()->isOpen()) << "the side menu opened while the close was on its way";
    EXPECT_EQ(closings().size(), 1);

    // The next sign-in finds it told on the till.
    signOutAndIn();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("lookAgainButton")) && cashRegister() && cashRegister()->changeNotice()->inDoubt(); }))
        << "after the sign-in nothing tells the close in doubt";
    shoot(QStringLiteral("road-register-close-in-doubt-after-sign-in-%1").arg(QString::fromLatin1(GetParam())));

    // The server shows the register closed with the figures sent: the look takes the till to the
    // register's opening, as a close does, and sends nothing.
    {
        const std::lock_guard lock(reg->guard);
        reg->open = false;
        reg->closedWith = {{"closing_amount", 150}, {"closing_note", "Shift A"}};
    }
    ASSERT_TRUE(click(QStringLiteral("lookAgainButton")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosMainView"))) << route().toStdString();
    ASSERT_NE(waitForItem(QStringLiteral("openCashRegisterButton")), nullptr) << "the register's opening is not offered";
    EXPECT_FALSE(cashRegister()->isRegisterOpen());
    EXPECT_FALSE(cashRegister()->changeNotice()->inDoubt());
    EXPECT_EQ(closings().size(), 1) << "the close was sent again";
    shoot(QStringLiteral("road-register-close-found-made-%1").arg(QString::fromLatin1(GetParam())));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, RegisterClosingRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
