/*
 * Sets up the objects the transfer screens need, from the data source up to the controller. The
 * chart of accounts is registered first, because the controller is given its data source as well
 * as the transfers repository. Nothing is built here: each factory looks up what it depends on
 * when it runs.
 */
#include "app/modules/transfers/bindings/transfers_binding.h"

#include "app/core/class/crud.h"
#include "app/data/datasource/remote/accounting/chart_of_accounts_remote_data_source.h"
#include "app/data/repositories/accounting/transfers/transfers_repository.h"
#include "app/modules/chart_of_accounts/bindings/chart_of_accounts_binding.h"
#include "app/modules/transfers/controllers/transfers_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void TransfersBinding::dependencies()
{
    registerChartOfAccounts();
    di().lazyPut<TransfersRemoteDataSource>([] { return std::make_unique<TransfersRemoteDataSource>(di().find<Crud>(), di().find<CrudJson>()); });
    di().lazyPut<TransfersRepository>([] { return std::make_unique<TransfersRepository>(di().find<TransfersRemoteDataSource>()); });
    di().lazyPut<TransfersController>(
        [] { return std::make_unique<TransfersController>(di().find<TransfersRepository>(), di().find<ChartOfAccountsData>()); });
}
