/*
 * Registers the chart of accounts' objects in two layers. The data source and repository have a
 * function of their own, which can be called without creating a controller registration; the
 * screen's binding calls it and then adds the controller on top.
 */
#include "app/modules/chart_of_accounts/bindings/chart_of_accounts_binding.h"

#include "app/core/class/crud.h"
#include "app/data/repositories/accounting/chart_of_accounts/chart_of_accounts_repository.h"
#include "app/modules/chart_of_accounts/controllers/chart_of_accounts_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void registerChartOfAccounts()
{
    di().lazyPut<Crud>([] { return std::make_unique<Crud>(); }, true);
    di().lazyPut<CrudJson>([] { return std::make_unique<CrudJson>(); }, true);
    di().lazyPut<ChartOfAccountsData>([] { return std::make_unique<ChartOfAccountsData>(di().find<Crud>(), di().find<CrudJson>()); });
    di().lazyPut<ChartOfAccountsRepository>([] { return std::make_unique<ChartOfAccountsRepository>(di().find<ChartOfAccountsData>()); });
}

void ChartOfAccountsBinding::dependencies()
{
    registerChartOfAccounts();
    // The controller's factory looks up the repository registered by the call above, so that call
    // has to stay in this binding.
    di().lazyPut<ChartOfAccountsControllerImp>(
        [] { return std::make_unique<ChartOfAccountsControllerImp>(di().find<ChartOfAccountsRepository>()); });
}
