// The shift's close in doubt on the real window, through the X server, idle and beside four CPU
// burners. The close's answer is lost; the cashier signs out and in again and looks again: with
// the register still open the till is ready to sell (its default customer, its customers) and the
// notice names the button that sends the close again. With the register closed meanwhile by
// someone else (the close never reached the server), the look names no other register's shift as
// the till's close: it tells that the register is no longer open and the till goes to the
// register's opening; where the look names the till's own register closed with other figures and
// the cashier sends theirs, the server's refusal is told and the till goes there too.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/router.h"
#include "register_window_road.h"

#include <QScopeGuard>
#include <optional>

namespace {

using test::kCoffee;
using test::RecordedRequest;

class RegisterCloseInDoubtWindowRoadTest : public test::RegisterWindowRoad, public ::testing::WithParamInterface<bool>
{
protected:
    // Busy: four CPU burners beside the application for the whole road.
    void SetUp() override
    {
        if (GetParam())
            burners.emplace(4);
        RegisterWindowRoad::SetUp();
    }

    void serveTheRegister()
    {
        RegisterWindowRoad::serveTheRegister();
        ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    }

    // Sign-out from the side menu, and the cashier's sign-in again: the till tells the close in
    // doubt.
    void signOutAndIn()
    {
        ASSERT_NO_FATAL_FAILURE(signOut());
        ASSERT_NO_FATAL_FAILURE(signIn());
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
        ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("lookAgainButton")) && cashRegister() && cashRegister()->changeNotice()->inDoubt(); }))
            << "after the sign-in nothing tells the close in doubt";
    }

    // The till's register no longer open: the notice tells it as it is (`told`, the key of its
    // text), and the till offers the register's opening.
    void expectTheOpeningOffered(const char *told = "cash_register_no_longer_open")
    {
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosMainView"))) << route().toStdString();
        ASSERT_NE(waitForItem(QStringLiteral("openCashRegisterButton")), nullptr) << "the register's opening is not offered";
        EXPECT_FALSE(cashRegister()->isRegisterOpen());
        EXPECT_FALSE(cashRegister()->changeNotice()->inDoubt());
        EXPECT_EQ(textOf(QStringLiteral("changeNoticeMessage")), tr(told));
    }

    // The register opened again from the opening page with `amount`: the till sells on it, and
    // nothing told of the last shift's close stays on it.
    void openAgainAndExpectTheTillClear(const QString &amount)
    {
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("openCashRegisterButton"))));
        ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("openingAmountField")));
        ASSERT_NO_FATAL_FAILURE(typeThroughX(amount, 30));
        ASSERT_TRUE(waitFor([&] { return textOf(QStringLiteral("openingAmountField")) == amount; }));
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("openButton"))));
        ASSERT_TRUE(waitFor([&] { return screen() && screen()->objectName() == QStringLiteral("PosHomeView") && cashRegister()->isRegisterOpen(); }))
            << route().toStdString();
        EXPECT_EQ(cashRegister()->changeNotice()->message(), QString()) << "the till still tells of the last shift's close";
        EXPECT_EQ(item(QStringLiteral("changeNoticeMessage")), nullptr) << textOf(QStringLiteral("changeNoticeMessage")).toStdString();
    }

    // The close's answer lost on the till, then the register closed by someone else, the server's
    // report of the last shift `lastShift` (and a close sent from now on refused when `refused`);
    // "Look again" clicked.
    void closedElsewhereThenLookAgain(bool refused, kit::Json lastShift)
    {
        ASSERT_NO_FATAL_FAILURE(serveTheRegister());
        ASSERT_NO_FATAL_FAILURE(closeTheShiftAndLoseTheAnswer());
        {
            const std::lock_guard lock(reg->guard);
            reg->open = false;
            reg->refuse = refused;
            reg->lastShift = std::move(lastShift);
        }
        ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("lookAgainButton"))));
    }

    std::optional<test::CpuBurners> burners;
};

// The register still open: after the sign-in the start notice's entry leads to the register's
// gate and the gate back to the till, where the look finds the close not made. The till sells at
// once (its customers, its customer, its keys as before) and the notice names the close's own
// button.
TEST_P(RegisterCloseInDoubtWindowRoadTest, AfterTheNextSignInAndALookTheTillSells_TheNoticeNamesCloseShift)
{
    ASSERT_NO_FATAL_FAILURE(serveTheRegister());
    ASSERT_NO_FATAL_FAILURE(closeTheShiftAndLoseTheAnswer());
    const qsizetype customersBefore = business.posRequests("GET", "/customers").size();
    ASSERT_NO_FATAL_FAILURE(signOutAndIn());

    // The start notice's entry leads to the register's screen (the gate), and the gate on to the
    // till.
    QStringList routes;
    kit::Router *router = kit::Container::instance().find<kit::Router>();
    ASSERT_NE(router, nullptr);
    const QMetaObject::Connection watch = QObject::connect(router, &kit::Router::currentChanged, [&] { routes << router->currentRoute(); });
    const auto unwatch = qScopeGuard([&] { QObject::disconnect(watch); });
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("changeInDoubtEntry"))));
    ASSERT_TRUE(waitFor([&] {
        return routes.contains(QStringLiteral("/pos")) && route() == QStringLiteral("/pos/cashier") && screen()
               && screen()->objectName() == QStringLiteral("PosHomeView") && item(QStringLiteral("lookAgainButton"));
    })) << route().toStdString() << " after " << routes.join(QLatin1Char(' ')).toStdString();
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("lookAgainButton"))));
    ASSERT_TRUE(waitFor([&] { return !cashRegister()->changeNotice()->inDoubt(); })) << "the look settled nothing";
    EXPECT_EQ(textOf(QStringLiteral("changeNoticeMessage")), tr("change_not_saved_close_shift_again"));
    EXPECT_EQ(route(), QStringLiteral("/pos/cashier"));
    EXPECT_EQ(closings().size(), 1) << "the look sent the close";

    ASSERT_TRUE(waitFor([&] { return sale()->selectedCustomer().has_value(); })) << "the till has no customer";
    EXPECT_GT(business.posRequests("GET", "/customers").size(), customersBefore) << "the till's customers were not asked for";
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("dismissChangeMessageButton"))));
    ASSERT_NO_FATAL_FAILURE(clickInto(QStringLiteral("productSearchField")));
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kCoffee));
    const kit::Json sold = payWithF9(1);
    ASSERT_FALSE(sold.is_null());
    EXPECT_EQ(linesOf(sold), (QList<std::pair<qint64, double>>{{101, 1}}));
    EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("please_select_customer")));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The close never reached the server and someone else closed the register; the report the server
// gives is the last shift's, register #1's. Nothing names #1 as the till's close: the look tells
// that the register is no longer open and takes the till to the register's opening; the register
// details (the cash box) then load as the gate has them, and nothing is sent again. Opened again,
// the till tells nothing more of that close.
TEST_P(RegisterCloseInDoubtWindowRoadTest, ARegisterClosedElsewhereIsToldAndTheTillGoesToTheOpening)
{
    ASSERT_NO_FATAL_FAILURE(closedElsewhereThenLookAgain(false, {{"register_id", 1}, {"status", "close"}, {"open_time", "2026-01-01 08:00:00"},
                                                                 {"close_time", "21:03"}, {"cash_in_hand", 100}, {"expected_cash_balance", 532.2},
                                                                 {"closing_amount", 532.2}, {"closing_note", ""}, {"expected_network_balance", 0}}));
    ASSERT_NO_FATAL_FAILURE(expectTheOpeningOffered());
    EXPECT_EQ(item(QStringLiteral("thatIsMineButton")), nullptr) << "another register's shift is named as the till's close";
    EXPECT_EQ(closings().size(), 1) << "the close was sent again";
    ASSERT_NO_FATAL_FAILURE(openAgainAndExpectTheTillClear(QStringLiteral("200")));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The report names the till's own register closed with other figures: named for the cashier's
// word. "Not mine: send mine" sends the close; the server refuses it (the register is not open):
// its reason is told and the till goes to the register's opening, never told that nothing was
// sent. The register opened again, the till sells clear of that close.
TEST_P(RegisterCloseInDoubtWindowRoadTest, ACloseRefusedForARegisterClosedElsewhereTellsWhyAndTheTillGoesToTheOpening)
{
    ASSERT_NO_FATAL_FAILURE(closedElsewhereThenLookAgain(true, {{"register_id", 2}, {"status", "close"}, {"open_time", "2026-01-01 08:00:00"},
                                                                {"close_time", "21:30"}, {"cash_in_hand", 300}, {"closing_amount", 280},
                                                                {"closing_note", "by the manager"}, {"expected_cash_balance", 300},
                                                                {"expected_network_balance", 0}}));
    ASSERT_TRUE(waitFor([&] { return item(QStringLiteral("notMineButton")) != nullptr; })) << "the till's register closed is not named";
    EXPECT_TRUE(textOf(QStringLiteral("changeDoubtText")).contains(QStringLiteral("#2"))) << textOf(QStringLiteral("changeDoubtText")).toStdString();
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("notMineButton"))));
    ASSERT_TRUE(waitFor([&] { return closings().size() == 2; })) << "the cashier's close was not sent";
    ASSERT_TRUE(waitFor([&] {
        return notices.has(feedback::Kind::errorSnackbar, QStringLiteral("error_title"), QStringLiteral("There is no open cash register"));
    })) << "the server's reason is not told";
    ASSERT_NO_FATAL_FAILURE(expectTheOpeningOffered("cash_register_close_refused_no_longer_open"));
    ASSERT_NO_FATAL_FAILURE(openAgainAndExpectTheTillClear(QStringLiteral("150")));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Registers, RegisterCloseInDoubtWindowRoadTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) { return std::string(info.param ? "Busy" : "Idle"); });

} // namespace
