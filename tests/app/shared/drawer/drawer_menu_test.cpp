// The drawers' entries and where each leads.
#include "app/shared/drawer_menu.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

namespace {

// The expected keys and routes are matched to the drawer's entries by index, so an entry added,
// removed or moved needs the same change at the same place in both lists.
TEST(DrawerMenu, EntriesLeadToTheirRoutes)
{
    using A = DrawerEntry::Action;
    const struct {
        bool customer;
        QStringList keys;
        QStringList routes; // "" for entries that only close the drawer, "logout" for sign-out
    } drawers[] = {
        {false,
         {"home", "profile", "transactions", "drawer_transfers", "reports", "point_of_sale", "currency_converter", "chart_of_accounts",
          "annual_budget", "journal_entries", "settings", "logout"},
         {"", "/profile_view", "/show_transactions_view", "/transfers", "/reports", "/pos", "/currency-converter", "/chart-of-accounts",
          "/budget", "/journal-entries", "/settings", "logout"}},
        {true,
         {"profile", "MyAccounts", "activity_log", "age_time_calc", "currency_converter", "fee_tax_calculator_title", "reminders",
          "my_attachments", "financial_goals", "settings", "logout"},
         {"/profile_view", "", "/activity-log", "/age-time-calc", "/currency-converter", "/auto-calculator", "/reminder-list",
          "/user-attachments", "/financial-goals", "/settings", "logout"}},
    };
    for (const auto &d : drawers) {
        SCOPED_TRACE(d.customer ? "customer" : "staff");
        const QList<DrawerEntry> &entries = d.customer ? DrawerMenu::customerEntries() : DrawerMenu::staffEntries();
        // Stops the test on a different count, because the loop below reads the expected lists at
        // each entry's index.
        ASSERT_EQ(entries.size(), d.keys.size());
        for (int i = 0; i < entries.size(); ++i) {
            SCOPED_TRACE(d.keys[i].toStdString());
            const DrawerEntry &e = entries[i];
            EXPECT_EQ(e.titleKey, d.keys[i]);
            // Whatever it opens, the user comes back to the screen beneath, not to the drawer.
            EXPECT_TRUE(e.closesFirst);
            // Compared both ways: settings must have a divider before it, and a divider before
            // another entry fails too.
            EXPECT_EQ(e.dividerBefore, e.titleKey == QLatin1String("settings"));
            // "logout" and the empty string are markers checked against the action; other values
            // are compared as routes.
            if (d.routes[i] == QLatin1String("logout"))
                EXPECT_EQ(e.action, A::signOut);
            else if (d.routes[i].isEmpty())
                EXPECT_EQ(e.action, A::none);
            else
                EXPECT_EQ(e.route, d.routes[i]);
        }
    }
}

class DrawerActions : public test::AuthFixture
{
protected:
    test::VirtualTime time;
};

TEST_F(DrawerActions, PointOfSaleReplacesTheStaffHomeAfterTheDrawerCloses)
{
    open(QStringLiteral("/home_view"));
    // Entries are chosen by position from 0: false takes the staff list, where 5 is point_of_sale.
    DrawerMenu::activate(false, 5);
    // The steps meet at the edge of the delay: at 249 ms the home must still show, at 250 ms the
    // route has changed.
    time.advance(249);
    EXPECT_EQ(currentRoute(), QStringLiteral("/home_view"));
    time.advance(1);
    // The whole stack is compared, so a home left beneath the point of sale would fail.
    EXPECT_EQ(stackNames(), QStringList{QStringLiteral("/pos")});

    // Home and My Accounts only close the drawer.
    open(QStringLiteral("/home_view"));
    DrawerMenu::activate(false, 0);
    DrawerMenu::activate(true, 1);
    // Four times the 250 ms above, so a delayed navigation would have shown by now.
    time.advance(1000);
    EXPECT_EQ(stackNames(), QStringList{QStringLiteral("/home_view")});
}

TEST_F(DrawerActions, LogoutSignsOutToTheCustomerSignIn)
{
    env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok"));
    env.prefs().setString(QStringLiteral("user_type"), QStringLiteral("customer"));
    open(QStringLiteral("/customer-home"));
    // Position 10 of the customer list is logout.
    DrawerMenu::activate(true, 10);
    test::processEvents(20);
    EXPECT_EQ(currentRoute(), QStringLiteral("/customer-login"));
    // Reaching the sign-in screen is not enough: the stored token must be gone too.
    EXPECT_FALSE(env.prefs().getString(QStringLiteral("token")));
}

} // namespace
