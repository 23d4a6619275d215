// A sign-out from the till's side menu, then the next cashier's sign-in, through the real
// window: the till the next cashier reaches has its menu closed, the menu's panel out of the
// window and nothing of the till under its veil.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "kit/container.h"
#include "support/business_server.h"
#include "support/road_fixture.h"

#include <QQuickWindow>

namespace {

class SignOutRoadTest : public test::RoadFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    PosDrawerController *sideMenu() const { return kit::Container::instance().find<PosDrawerController>(); }
    bool menuPanelInSight() const
    {
        QQuickItem *panel = item(QStringLiteral("drawerPanel"));
        return panel && panel->x() + panel->width() > 0 && panel->x() < window()->width();
    }
};

TEST_P(SignOutRoadTest, TheNextSignInFindsTheTillWithItsMenuClosed)
{
    business.servePos(true, printer.port());
    business.server.on("POST", "/api/v1/employee/login", 200,
                       kit::dumpJson({{"success", true}, {"token", "road-token-2"}, {"role", {{"id", 2}, {"name", "Cashier"}}},
                                      {"user", {{"id", test::kCashierUserId}}}, {"is_cashier", true}}));
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();

    // The menu slides in whole; its last entry signs out.
    ASSERT_TRUE(click(QStringLiteral("menuButton")));
    ASSERT_TRUE(waitFor([&] {
        QQuickItem *panel = item(QStringLiteral("drawerPanel"));
        return sideMenu() && sideMenu()->isOpen() && panel && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
    })) << "the side menu did not open";
    ASSERT_TRUE(click(QStringLiteral("drawerEntry_logout")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CustomerLoginView"))) << route().toStdString();

    // The next cashier signs in with a name and a password.
    ASSERT_TRUE(click(QStringLiteral("employeeLoginButton")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("EmployeeLoginView"))) << route().toStdString();
    for (const auto &[field, text] : {std::pair{"usernameField", "sara"}, {"passwordField", "secret"}}) {
        QQuickItem *input = waitForItem(QString::fromLatin1(field));
        ASSERT_NE(input, nullptr) << field;
        click(input);
        ASSERT_TRUE(waitFor([&] { return input->hasActiveFocus(); })) << field << ": the keyboard is at " << focusedName();
        type(QString::fromLatin1(text));
    }
    ASSERT_TRUE(click(QStringLiteral("loginButton")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"))) << route().toStdString();
    ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";

    EXPECT_FALSE(sideMenu()->isOpen()) << "the side menu is open over the till";
    EXPECT_FALSE(menuPanelInSight()) << "the side menu's panel lies in the window";
    shoot(QStringLiteral("road-sign-out-sign-in-%1").arg(GetParam()));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SignOutRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
