#pragma once
// The shop's back office and its owner's own money on the loopback business server: the staff
// home's dashboard, the books (chart of accounts, transactions, transfers, journal entries, the
// year's budget, reports), the personal ledger with its contacts in SAR, savings goals, the
// customer's phone sign-in, and the outside services (exchange rates, the chat assistant)
// pointed at the same server. Road tests and the demo server script it with these.
#include "support/business_server.h"

#include <QString>

namespace kit {
class KeyValueStore;
}

namespace test {

// The one-time code the customer sign-in accepts, and the phone it is sent to.
inline constexpr const char *kCustomerPhone = "512345678";
inline constexpr const char *kCustomerCode = "482913";
// What the assistant answers every question with.
inline constexpr const char *kAssistantReply = "الأصول هي ما تملكه المنشأة.";

// The staff member's profile (Sara Ali, with a phone: no nudge to complete it), the dashboard's
// figures (balance 48,250.75 SAR), the chart of accounts with its settings lists, a page of
// sales and expenses, two transfers, two journal entries, the year's budget, the reports'
// account list (the first five accounts of the shop's books), and the trial balances and
// ledgers of those books (JournalBooks::shop, its period the last 30 days).
void serveStaffOffice(BusinessServer &business);

// The personal ledger of customer 42 (Khalid, whose profile it serves): SAR and USD totals,
// three contacts with balances (Ali's statement with two debts, one in SAR and one in USD; Huda's
// with one debt in SAR), the activity log, the user's attachments, one savings goal and the
// lookups a reminder links to.
void servePersonal(BusinessServer &business);

// The customer's phone sign-in: the code goes to any number and kCustomerCode signs in as
// customer 42.
void serveCustomerSignIn(BusinessServer &business);

// Exchange rates for SAR, USD and YER and the chat assistant, on the same server; the
// application's settings point there for this run (a settings file names ratesKey() and the
// server's address instead).
void serveOutsideServices(BusinessServer &business);
QString ratesKey();

// A reminder kept on the machine (the key-value store's "reminders"), due tomorrow at nine.
void seedReminder(kit::KeyValueStore &store);

} // namespace test
