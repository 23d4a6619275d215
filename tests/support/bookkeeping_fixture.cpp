/*
 * Puts the bookkeeping routes on the router that the base fixture has already built, and adds
 * helpers to wait for a screen's asynchronous work and to pick out the requests it sent.
 */
#include "support/bookkeeping_fixture.h"

#include "app/modules/budget/bindings/budget_binding.h"
#include "app/modules/chart_of_accounts/bindings/chart_of_accounts_binding.h"
#include "app/modules/journal_entries/bindings/journal_entries_binding.h"
#include "app/modules/transaction/bindings/transactions_binding.h"
#include "app/modules/transfers/bindings/transfers_binding.h"
#include "kit/router.h"

namespace test {

BookkeepingFixture::BookkeepingFixture()
{
    // The bare /whatsapp_verification_view is here because open() passes through it before each
    // route.
    const QList<RouteRow> table{
        {"/home_view", {}},
        {"/whatsapp_verification_view", {}},
        {"/chart-of-accounts", &ChartOfAccountsBinding::dependencies},
        {"/account-form", &ChartOfAccountsBinding::dependencies},
        {"/journal-entries", &JournalEntriesBinding::dependencies},
        {"/journal-entry-form", &JournalEntriesBinding::dependencies},
        {"/journal-entry-details", &JournalEntriesBinding::dependencies},
        {"/show_transactions_view", &TransactionsBinding::dependencies},
        {"/add_transaction_view", &TransactionsBinding::dependencies},
        {"/transfers", &TransfersBinding::dependencies},
        {"/transfer-form", &TransfersBinding::dependencies},
        {"/budget", &BudgetBinding::dependencies},
    };
    router().setRoutes(testRoutes(table));
}

BookkeepingFixture::~BookkeepingFixture() = default;

// Time is counted in steps of 5, not measured. The condition is tested before the first step and
// after the last: with a timeout of 10 it is tested at 0, 5 and 10, then given up.
bool BookkeepingFixture::waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    for (int waited = 0; !done(); waited += 5) {
        if (waited >= timeoutMs)
            return false;
        processEvents(5);
    }
    return true;
}

// Method and path must match exactly. The copies keep the order of arrival, so the last one is the
// latest request.
QList<RecordedRequest> BookkeepingFixture::requestsTo(const QString &method, const QString &path) const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest &request : server.requests())
        if (request.method == method && request.path == path)
            out << request;
    return out;
}

} // namespace test
