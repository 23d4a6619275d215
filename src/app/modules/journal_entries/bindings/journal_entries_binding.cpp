/*
 * Registers factories for the journal entry data source, repository and controller with the shared
 * container. Each factory looks up what it depends on when it runs, not when it is registered, and
 * passes the pointers to the constructor.
 */
#include "app/modules/journal_entries/bindings/journal_entries_binding.h"

#include "app/data/datasource/remote/accounting/journal_entries/journal_entries_remote_data_source.h"
#include "app/data/repositories/accounting/chart_of_accounts/chart_of_accounts_repository.h"
#include "app/data/repositories/accounting/journal_entries/journal_entries_repository.h"
#include "app/modules/chart_of_accounts/bindings/chart_of_accounts_binding.h"
#include "app/modules/journal_entries/controllers/journal_entries_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void registerJournalEntries()
{
    di().lazyPut<JournalEntriesRemoteDataSource>([] { return std::make_unique<JournalEntriesRemoteDataSource>(); });
    di().lazyPut<JournalEntriesRepository>(
        [] { return std::make_unique<JournalEntriesRepositoryImpl>(di().find<JournalEntriesRemoteDataSource>()); });
}

void JournalEntriesBinding::dependencies()
{
    registerJournalEntries();
    // The controller's factory below also looks up the chart of accounts repository, so this
    // binding registers that module's dependencies too.
    registerChartOfAccounts();
    di().lazyPut<JournalEntriesControllerImpl>([] {
        return std::make_unique<JournalEntriesControllerImpl>(di().find<JournalEntriesRepository>(),
                                                              di().find<ChartOfAccountsRepository>());
    });
}
