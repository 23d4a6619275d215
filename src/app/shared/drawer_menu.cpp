/*
 * Keeps two fixed tables of drawer rows, one for staff and one for customers, and runs a row by
 * its position. The view draws what entries() returns and later hands activate() the index of the
 * chosen row, so both calls must be made with the same customer flag. The maps given to the view
 * hold no route or action: navigation, the delayed switch to the point of sale and signing out are
 * decided here from the table.
 */
#include "app/shared/drawer_menu.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/session_service.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/log.h"

namespace {

Q_LOGGING_CATEGORY(lcDrawerMenu, "qalvorin.home.drawer_menu")

using Action = DrawerEntry::Action;

// An entry that opens a screen closes the drawer first: the user comes back to the screen
// beneath, whichever way, never to the drawer left open over it.
DrawerEntry open(const char *key, const char *icon, const char *route)
{
    return {QString::fromUtf8(key), QString::fromUtf8(icon), Action::open, QString::fromUtf8(route), true, false};
}

// The row of the screen already beneath the drawer: closesFirst is true and the action is none, so
// choosing it closes the drawer and activate() then does nothing.
DrawerEntry stay(const char *key, const char *icon) { return {QString::fromUtf8(key), QString::fromUtf8(icon), Action::none, {}, true, false}; }

DrawerEntry settings()
{
    DrawerEntry entry = open("settings", "settings", "/settings");
    entry.dividerBefore = true;
    return entry;
}

// closesFirst is true here, yet entries() reports false for any signOut row, so the view does not
// close the drawer before signing out.
DrawerEntry logout() { return {QStringLiteral("logout"), QStringLiteral("logout"), Action::signOut, {}, true, false}; }

} // namespace

const QList<DrawerEntry> &DrawerMenu::staffEntries()
{
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The order of the rows is the order on screen and also the index activate()
    // takes.
    static const QList<DrawerEntry> entries{
        stay("home", "home"),
        open("profile", "person", "/profile_view"),
        open("transactions", "history", "/show_transactions_view"),
        open("drawer_transfers", "transfer_within_a_station", "/transfers"),
        open("reports", "bar_chart", "/reports"),
        {QStringLiteral("point_of_sale"), QStringLiteral("point_of_sale"), Action::replaceWithPos, QStringLiteral("/pos"), true, false},
        open("currency_converter", "currency_exchange", "/currency-converter"),
        open("chart_of_accounts", "account_tree", "/chart-of-accounts"),
        open("annual_budget", "assessment", "/budget"),
        open("journal_entries", "book", "/journal-entries"),
        settings(),
        logout(),
    };
    return entries;
}

const QList<DrawerEntry> &DrawerMenu::customerEntries()
{
    static const QList<DrawerEntry> entries{
        open("profile", "person", "/profile_view"),
        stay("MyAccounts", "account_balance_wallet"),
        open("activity_log", "history", "/activity-log"),
        open("age_time_calc", "timer", "/age-time-calc"),
        open("currency_converter", "currency_exchange", "/currency-converter"),
        open("fee_tax_calculator_title", "calculate", "/auto-calculator"),
        open("reminders", "alarm", "/reminder-list"),
        open("my_attachments", "file_copy", "/user-attachments"),
        open("financial_goals", "savings", "/financial-goals"),
        settings(),
        logout(),
    };
    return entries;
}

QVariantList DrawerMenu::entries(bool customer)
{
    QVariantList list;
    // The rows go out in table order with none skipped; leaving one out here would shift the later
    // indexes and make activate() run the wrong row.
    for (const DrawerEntry &entry : customer ? customerEntries() : staffEntries())
        list.append(QVariantMap{{QStringLiteral("titleKey"), entry.titleKey},
                                {QStringLiteral("icon"), entry.icon},
                                {QStringLiteral("closesFirst"), entry.closesFirst && entry.action != Action::signOut},
                                {QStringLiteral("dividerBefore"), entry.dividerBefore}});
    return list;
}

void DrawerMenu::activate(bool customer, int index)
{
    const QList<DrawerEntry> &entries = customer ? customerEntries() : staffEntries();
    // An index outside the chosen table is ignored, since at() requires a valid one; the customer
    // table is one row shorter than the staff table.
    if (index < 0 || index >= entries.size())
        return;
    const DrawerEntry &entry = entries.at(index);
    switch (entry.action) {
    case Action::none:
        break;
    case Action::open:
        nav::toNamed(entry.route);
        break;
    case Action::replaceWithPos: {
        // The drawer has begun to close; the staff home gives way to the point of sale once it
        // has, so that going back from the point of sale does not return here.
        const QString route = entry.route;
        // The route is captured by value because the lambda runs after activate() has returned.
        kit::Clock::instance().schedule(250, nullptr, [route] { nav::offNamed(route); });
        break;
    }
    case Action::signOut:
        // Staff and customers have separate sign-out calls, picked by the same flag as the table.
        // With no session service registered the choice is logged and nobody is signed out.
        if (auto *session = kit::Container::instance().find<SessionService>()) {
            if (customer)
                session->signOutCustomer();
            else
                session->signOutStaff();
        } else {
            KIT_LOG(lcDrawerMenu, QStringLiteral("SessionService is not registered"));
        }
        break;
    }
}
