// The side menus after the screen one of their entries opened, through the real window: the
// user comes back with Escape or with the screen's back arrow and finds the screen they left
// without the menu over it (a click meant for it lands on it, not on a menu entry). The till's
// menu, the staff drawer and the customer drawer, in Arabic and English.
#include "app/modules/pos/cashier/controllers/pos_drawer_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/shared/drawer_menu.h"
#include "kit/container.h"
#include "support/office_road.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <tuple>

namespace {

// How the user comes back from the screen an entry opened.
enum class Back { escape, arrow };
const Back kWaysBack[] = {Back::escape, Back::arrow};
const char *wayName(Back way) { return way == Back::escape ? "Escape" : "the back arrow"; }

class SideMenuRoad : public test::OfficeRoad
{
protected:
    // Back from the screen shown now to the screen `to`.
    bool comeBack(Back way, const QString &to)
    {
        if (way == Back::arrow)
            return goBack(to);
        key(Qt::Key_Escape);
        const bool back = waitForScreen(to);
        EXPECT_TRUE(back) << "Escape did not lead to " << to.toStdString() << " but to " << route().toStdString();
        return back;
    }
};

// ---- the staff and customer drawers ----------------------------------------------------------

// Which drawer (the customer's or the staff's) and the language.
class DrawerRoadTest : public SideMenuRoad, public ::testing::WithParamInterface<std::tuple<bool, const char *>>
{
};

TEST_P(DrawerRoadTest, BackFromAnEntrysScreenTheHomeHasItsDrawerClosed)
{
    const auto [customer, language] = GetParam();
    const QString home = customer ? QStringLiteral("PersonalLedgerView") : QStringLiteral("EmployeeDashboard");
    if (customer) {
        test::servePersonal(business);
        signInCustomer();
    } else {
        test::serveStaffOffice(business);
        signInStaff(false);
    }
    test::serveOutsideServices(business);
    setLanguage(language);
    launch();
    ASSERT_TRUE(reach(home));
    for (const DrawerEntry &entry : customer ? DrawerMenu::customerEntries() : DrawerMenu::staffEntries()) {
        if (entry.action != DrawerEntry::Action::open)
            continue;
        for (const Back way : kWaysBack) {
            SCOPED_TRACE(entry.titleKey.toStdString() + ", back with " + wayName(way));
            ASSERT_TRUE(useDrawerEntry(entry.titleKey));
            ASSERT_TRUE(waitFor([&] { return route() == entry.route; })) << "on " << route().toStdString();
            ASSERT_TRUE(comeBack(way, home));
            ASSERT_TRUE(reach(home));
            QObject *drawer = this->drawer();
            ASSERT_NE(drawer, nullptr);
            // Shown again with its screen, a drawer left open is there at once.
            EXPECT_FALSE(drawer->property("opened").toBool()) << "the drawer is open over the home";
            ASSERT_FALSE(drawer->property("visible").toBool()) << "the drawer shows over the home";
        }
    }
    shoot(QStringLiteral("road-drawer-back-%1-%2").arg(home, QLatin1String(language)));
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Drawers, DrawerRoadTest, ::testing::Combine(::testing::Bool(), ::testing::Values("ar", "en")),
                         [](const ::testing::TestParamInfo<DrawerRoadTest::ParamType> &info) {
                             return std::string(std::get<0>(info.param) ? "customer_" : "staff_") + std::get<1>(info.param);
                         });

// ---- the till's side menu ---------------------------------------------------------------------

class TillMenuRoadTest : public SideMenuRoad, public ::testing::WithParamInterface<const char *>
{
protected:
    PosDrawerController *sideMenu() const { return kit::Container::instance().find<PosDrawerController>(); }
    // Whether the bar of the menu button still ignores presses after the last opening.
    bool menuButtonResting() const
    {
        for (QQuickItem *at = item(QStringLiteral("menuButton")); at; at = at->parentItem())
            if (at->property("drawerGuard").toBool())
                return true;
        return false;
    }
    bool panelInSight() const
    {
        QQuickItem *panel = item(QStringLiteral("drawerPanel"));
        return panel && panel->x() + panel->width() > 0 && panel->x() < window()->width();
    }
};

TEST_P(TillMenuRoadTest, BackFromAnEntrysScreenTheTillHasItsMenuClosed)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_NO_FATAL_FAILURE(reachTheTill());
    // The entries that open a screen, and the route each opens.
    const struct {
        const char *entry;
        const char *route;
    } entries[] = {
        {"reports", "/pos/reports"},         {"sales_history", "/pos/sales"}, {"returns_list", "/pos/returns-list"},
        {"expenses", "/pos/expenses"},       {"discounts", "/pos/discounts"}, {"settings", "/pos-settings"},
        {"shift_details", "/pos/shift-details"},
    };
    for (const auto &entry : entries) {
        for (const Back way : kWaysBack) {
            SCOPED_TRACE(std::string(entry.entry) + ", back with " + wayName(way));
            // The menu button listens again a moment after the menu last opened (a quicker hand
            // than a person's could come back before that).
            ASSERT_TRUE(waitFor([&] { return !menuButtonResting(); })) << "the menu button does not listen";
            ASSERT_TRUE(click(QStringLiteral("menuButton")));
            ASSERT_TRUE(waitFor([&] {
                QQuickItem *panel = item(QStringLiteral("drawerPanel"));
                return sideMenu()->isOpen() && panel && panel->x() >= 0 && panel->x() + panel->width() <= window()->width();
            })) << "the side menu did not open";
            ASSERT_TRUE(click(QStringLiteral("drawerEntry_") + QLatin1String(entry.entry)));
            ASSERT_TRUE(waitFor([&] { return route() == QLatin1String(entry.route); })) << "on " << route().toStdString();
            ASSERT_TRUE(comeBack(way, QStringLiteral("PosHomeView")));
            ASSERT_FALSE(sideMenu()->isOpen()) << "the side menu is open over the till";
            EXPECT_TRUE(waitFor([&] { return !panelInSight(); })) << "the side menu's panel lies in the window";
        }
    }
    // What the cashier clicks lands on the till: a product goes into the cart.
    ASSERT_TRUE(click(QStringLiteral("productCard0")));
    EXPECT_TRUE(waitFor([&] { return kit::Container::instance().find<PosSaleController>()->cart()->cartLines().size() == 1; }));
    EXPECT_EQ(route(), QStringLiteral("/pos/cashier"));
    shoot(QStringLiteral("road-till-menu-back-%1").arg(QLatin1String(GetParam())));
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Languages, TillMenuRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
