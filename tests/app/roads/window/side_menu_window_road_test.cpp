// The side menu through the X server: a swipe from the window's edge over a screen the menu
// opened pulls out nothing of the screen beneath; back on that screen, the same swipe pulls its
// menu out again.
#include "support/office_road.h"
#include "support/office_server.h"
#include "support/x_road.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <ostream>

namespace {

struct MenuRoad {
    bool customer;
    const char *language;
    const char *home;
    const char *entry;  // the side menu's entry taken
    const char *screen; // the screen it opens
};

void PrintTo(const MenuRoad &road, std::ostream *out) { *out << road.entry << " " << road.language; }

class SideMenuWindowRoadTest : public test::ThroughX<test::OfficeRoad>, public ::testing::WithParamInterface<MenuRoad>
{
protected:
    // A swipe through the X server from the edge the menu hangs at, a third of the window inward,
    // at mid height; returns once the window has handled its release.
    void swipeFromTheMenusEdge(const QObject *menu)
    {
        const bool fromTheLeft = menu->property("edge").toInt() == Qt::LeftEdge;
        const QPoint topLeft = window()->mapToGlobal(QPoint(0, 0));
        const int y = topLeft.y() + window()->height() / 2;
        const int edge = fromTheLeft ? topLeft.x() + 2 : topLeft.x() + window()->width() - 3;
        const int inward = (fromTheLeft ? 1 : -1) * window()->width() / 3;
        test::Releases releases(window());
        x().drag(QPoint(edge, y), QPoint(edge + inward, y), 8, 20);
        const bool handled = waitFor([&] { return releases.count >= 1; });
        ASSERT_TRUE(handled) << "the window did not see the swipe end";
    }
};

// The user opens a screen from the side menu with X clicks, then swipes from the menu's edge
// over it: the menu of the screen beneath stays shut and the screen stays on top. Back on the
// home screen, the same swipe opens its menu.
TEST_P(SideMenuWindowRoadTest, ASwipeOverAScreenTheMenuOpenedLeavesTheMenuBeneathShut)
{
    const MenuRoad &road = GetParam();
    if (road.customer) {
        test::servePersonal(business);
        signInCustomer();
    } else {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        signInStaff(false);
    }
    setLanguage(road.language);
    launch();
    ASSERT_TRUE(reach(QLatin1String(road.home)));
    const QPointer<QObject> menu = drawer();
    ASSERT_FALSE(menu.isNull()) << road.home << " has no side menu";

    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("menuButton"))));
    ASSERT_TRUE(waitFor([&] { return menu && menu->property("opened").toBool(); })) << "the menu button did not open the menu";
    ASSERT_NO_FATAL_FAILURE(clickThroughX(waitForItem(QStringLiteral("drawerEntry_") + QLatin1String(road.entry))));
    ASSERT_TRUE(reach(QLatin1String(road.screen)));
    ASSERT_TRUE(waitFor([&] { return menu && !menu->property("visible").toBool(); })) << "the menu did not close";

    ASSERT_NO_FATAL_FAILURE(swipeFromTheMenusEdge(menu));
    ASSERT_FALSE(menu.isNull());
    ASSERT_EQ(menu->property("position").toReal(), 0.0) << "the swipe pulled the menu of " << road.home << " over " << road.screen;
    EXPECT_FALSE(menu->property("visible").toBool());
    EXPECT_EQ(screen() ? screen()->objectName().toStdString() : std::string("none"), road.screen);
    shoot(QStringLiteral("road-side-menu-swiped-over-%1-%2").arg(QLatin1String(road.entry), QLatin1String(road.language)));

    ASSERT_TRUE(goBack(QLatin1String(road.home)));
    ASSERT_NO_FATAL_FAILURE(swipeFromTheMenusEdge(menu));
    EXPECT_TRUE(waitFor([&] { return menu && menu->property("opened").toBool(); })) << "back on " << road.home << ", the swipe did not open its menu";
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Roads, SideMenuWindowRoadTest,
                         ::testing::Values(MenuRoad{true, "en", "PersonalLedgerView", "my_attachments", "UserAttachmentsView"},
                                           MenuRoad{true, "ar", "PersonalLedgerView", "my_attachments", "UserAttachmentsView"},
                                           MenuRoad{false, "en", "EmployeeDashboard", "chart_of_accounts", "ChartOfAccountsView"},
                                           MenuRoad{false, "ar", "EmployeeDashboard", "chart_of_accounts", "ChartOfAccountsView"}),
                         [](const ::testing::TestParamInfo<MenuRoad> &info) {
                             return std::string(info.param.entry) + "_" + info.param.language;
                         });

} // namespace
