/*
 * Registers what the transaction routes need in the shared container: an API service over Crud and
 * CrudJson, the repository over that service, and the controller over two repositories. Each
 * factory looks up its dependencies when it is called, not at registration. Crud and CrudJson are
 * not registered here, so they must be findable by then.
 */
#include "app/modules/transaction/bindings/transactions_binding.h"

#include "app/core/class/crud.h"
#include "app/data/repositories/accounting/chart_of_accounts/chart_of_accounts_repository.h"
#include "app/data/repositories/accounting/transactions/transactions_repository.h"
#include "app/modules/chart_of_accounts/bindings/chart_of_accounts_binding.h"
#include "app/modules/transaction/controllers/transactions_controller.h"
#include "kit/container.h"
#include "services/api/transactions_api_service.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void registerTransactionsRepository()
{
    di().lazyPut<TransactionsApiService>([] { return std::make_unique<TransactionsApiService>(di().find<Crud>(), di().find<CrudJson>()); },
                                         true);
    di().lazyPut<TransactionsRepository>([] { return std::make_unique<TransactionsRepository>(di().find<TransactionsApiService>()); },
                                         true);
}

void TransactionsBinding::dependencies()
{
    registerChartOfAccounts();
    registerTransactionsRepository();
    // The chart repository comes from outside registerTransactionsRepository, hence the
    // registerChartOfAccounts call.
    di().lazyPut<TransactionsController>([] {
        return std::make_unique<TransactionsController>(di().find<TransactionsRepository>(), di().find<ChartOfAccountsRepository>());
    });
}
