// The manager's road through the real window: from start-up to the staff home with the
// dashboard's figures, through every entry of the staff drawer to its screen and back, in
// Arabic; then English chosen on the settings screen, and the same walk again in English.
#include "app/core/class/status_request.h"
#include "app/core/services/my_services.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/office_road.h"
#include "support/quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

class ManagerRoadTest : public test::OfficeRoad
{
protected:
    // The screen's controller, as the route handed it to the view.
    QObject *controller() const { return screen() ? screen()->property("controller").value<QObject *>() : nullptr; }
    QVariant controllerProperty(const char *name) const { return controller() ? controller()->property(name) : QVariant(); }
    // The number of rows a list of the screen shows.
    int rows(const char *list) const
    {
        QQuickItem *view = item(QString::fromLatin1(list));
        return view ? view->property("count").toInt() : -1;
    }
    static bool loadedWith(const QVariant &status) { return status.isValid() && status.value<StatusRequest>() == StatusRequest::success; }

    // The staff home with the dashboard's figures drawn.
    void reachHome()
    {
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard"), [this] {
            QQuickItem *balance = item(QStringLiteral("balanceText"));
            return balance && balance->property("text").toString().contains(QStringLiteral("48,250.75"));
        }));
    }

    // Opens `entry` from the drawer, waits for `screen` with its data (`loaded`) and comes back
    // to the home with the back arrow.
    void visit(const char *entry, const char *name, const std::function<bool()> &loaded)
    {
        SCOPED_TRACE(entry);
        ASSERT_TRUE(useDrawerEntry(QString::fromLatin1(entry)));
        ASSERT_TRUE(reach(QString::fromLatin1(name), loaded));
        shoot(QStringLiteral("road-manager-%1-%2").arg(QString::fromLatin1(name), language));
        ASSERT_TRUE(goBack(QStringLiteral("EmployeeDashboard")));
        ASSERT_NO_FATAL_FAILURE(reachHome());
    }

    // Every entry of the staff drawer but the point of sale, which replaces the home, and
    // signing out, which the road ends with.
    void walkTheDrawer()
    {
        // "Home" only closes the drawer.
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("home")));
        EXPECT_EQ(route(), QStringLiteral("/home_view"));

        ASSERT_NO_FATAL_FAILURE(visit("profile", "ProfileView", [this] { return itemWithText(QStringLiteral("سارة علي")) != nullptr; }));
        ASSERT_NO_FATAL_FAILURE(visit("transactions", "TransactionsView", [this] { return rows("transactionList") == 2; }));
        ASSERT_NO_FATAL_FAILURE(visit("drawer_transfers", "TransfersView", [this] { return rows("transferList") == 2; }));
        ASSERT_NO_FATAL_FAILURE(visit("reports", "ReportsView", [this] {
            return !controllerProperty("accountsLoading").toBool() && controllerProperty("accounts").toList().size() == 5;
        }));
        ASSERT_NO_FATAL_FAILURE(visit("currency_converter", "CurrencyConverterView", [this] {
            QQuickItem *result = item(QStringLiteral("resultAmount"));
            return loadedWith(controllerProperty("statusRequest")) && result && result->property("text").toString().contains(QStringLiteral("66.75"));
        }));
        ASSERT_NO_FATAL_FAILURE(visit("chart_of_accounts", "ChartOfAccountsView",
              [this] { return test::visibleItems(window()->contentItem(), QStringLiteral("accountName")).size() == 5; }));
        ASSERT_NO_FATAL_FAILURE(visit("annual_budget", "BudgetView", [this] { return loadedWith(controllerProperty("status")) && controllerProperty("hasRows").toBool(); }));
        ASSERT_NO_FATAL_FAILURE(visit("journal_entries", "JournalEntriesView", [this] { return rows("entryList") == 2; }));
        ASSERT_NO_FATAL_FAILURE(visit("settings", "SettingsView", [this] { return item(QStringLiteral("languageTile")) != nullptr; }));
    }

    // The point of sale takes the home's place; the cashier screen's dashboard button leads
    // back to a new home.
    void walkToThePointOfSaleAndBack()
    {
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("point_of_sale")));
        ASSERT_TRUE(reach(QStringLiteral("PosHomeView"), [this] { return item(QStringLiteral("productCard2")) != nullptr; }));
        EXPECT_EQ(route(), QStringLiteral("/pos/cashier"));
        ASSERT_TRUE(click(QStringLiteral("dashboardButton")));
        ASSERT_NO_FATAL_FAILURE(reachHome());
        EXPECT_EQ(app->router().depth(), 1);
    }

    // On the settings screen: the language list opened and the language picked by its name.
    void chooseLanguage(const QString &name)
    {
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("settings")));
        ASSERT_TRUE(reach(QStringLiteral("SettingsView")));
        QQuickItem *tile = waitForItem(QStringLiteral("languageTile"));
        ASSERT_NE(tile, nullptr);
        click(test::visibleItem(tile, QStringLiteral("dropdown")));
        QQuickItem *choice = nullptr;
        ASSERT_TRUE(waitFor([&] {
            choice = itemWithText(name);
            // The list's entry, not the box that shows the current choice.
            return choice && !choice->objectName().startsWith(QLatin1String("dropdown"));
        }));
        click(choice);
        ASSERT_TRUE(waitFor([&] { return controllerProperty("languageName").toString() == name; }));
        ASSERT_TRUE(goBack(QStringLiteral("EmployeeDashboard")));
    }

    QString language = QStringLiteral("ar");
};

TEST_F(ManagerRoadTest, TheManagerSeesTheDashboardAndEveryDrawerEntryInArabicThenInEnglish)
{
    test::serveStaffOffice(business);
    test::serveOutsideServices(business);
    business.servePos(true);
    signInStaff(false);
    setLanguage("ar");
    launch();
    ASSERT_NO_FATAL_FAILURE(reachHome());
    // Scrolled to the end, the dashboard's last figures are clear of both floating buttons.
    for (const char *button : {"addTransactionFab", "chatButton"})
        EXPECT_GE(test::roomAboveButtonAtEnd(item(QStringLiteral("dashboardList")), item(QString::fromLatin1(button))), 0) << button;
    shoot(QStringLiteral("road-manager-home-ar"));

    ASSERT_NO_FATAL_FAILURE(walkTheDrawer());
    ASSERT_TRUE(openDrawer());
    EXPECT_NE(itemWithText(QStringLiteral("الإعدادات")), nullptr) << "the drawer is not in Arabic";

    ASSERT_NO_FATAL_FAILURE(chooseLanguage(QStringLiteral("English")));
    language = QStringLiteral("en");
    ASSERT_NO_FATAL_FAILURE(reachHome());
    ASSERT_TRUE(openDrawer());
    EXPECT_NE(itemWithText(QStringLiteral("Settings")), nullptr) << "the drawer did not turn to English";
    EXPECT_EQ(itemWithText(QStringLiteral("الإعدادات")), nullptr);
    shoot(QStringLiteral("road-manager-drawer-en"));
    ASSERT_NO_FATAL_FAILURE(walkTheDrawer());
    ASSERT_NO_FATAL_FAILURE(walkToThePointOfSaleAndBack());

    // The drawer's last entry signs out: the sign-in screen alone, the token gone.
    ASSERT_TRUE(useDrawerEntry(QStringLiteral("logout")));
    ASSERT_TRUE(reach(QStringLiteral("CustomerLoginView")));
    EXPECT_EQ(app->router().depth(), 1);
    EXPECT_FALSE(MyServices::preferences()->getString(QStringLiteral("token")).has_value());

    expectNoQmlProblems();
}

} // namespace
