/*
 * Links the budget screen's object chain in the shared container: the controller is built on the
 * repository, the repository on the remote source, and that on Crud and CrudJson.
 */
#include "app/modules/budget/bindings/budget_binding.h"

#include "app/core/class/crud.h"
#include "app/data/repositories/accounting/budget/budget_repository.h"
#include "app/modules/budget/controllers/budget_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void BudgetBinding::dependencies()
{
    di().lazyPut<Crud>([] { return std::make_unique<Crud>(); }, true);
    di().lazyPut<CrudJson>([] { return std::make_unique<CrudJson>(); }, true);
    // The find calls sit inside the factory, so the two request objects are looked up when it
    // runs, not while the binding registers it.
    di().lazyPut<BudgetRemote>([] { return std::make_unique<BudgetRemote>(di().find<Crud>(), di().find<CrudJson>()); });
    di().lazyPut<BudgetRepository>([] { return std::make_unique<BudgetRepository>(di().find<BudgetRemote>()); });
    // The screen receives its controller from the route like every other screen.
    di().lazyPut<BudgetControllerImp>([] { return std::make_unique<BudgetControllerImp>(di().find<BudgetRepository>()); });
}
