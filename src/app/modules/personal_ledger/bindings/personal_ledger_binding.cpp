/*
 * Registers a chain of lazy factories for the ledger. The controller's factory looks up the
 * repository, the repository's looks up the data source, and the data source's looks up the three
 * Crud layers, which have to be registered by then.
 */
#include "app/modules/personal_ledger/bindings/personal_ledger_binding.h"

#include "app/core/class/crud.h"
#include "app/data/repositories/personal_ledger/personal_ledger_repository.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

// The activity log's binding calls this too, so it may run while the dashboard's registrations
// exist.
void registerPersonalLedger()
{
    di().lazyPut<PersonalLedgerData>(
        [] { return std::make_unique<PersonalLedgerData>(di().find<Crud>(), di().find<CrudWithFile>(), di().find<CrudJson>()); });
    di().lazyPut<PersonalLedgerRepository>([] { return std::make_unique<PersonalLedgerRepository>(di().find<PersonalLedgerData>()); });
}

void PersonalLedgerBinding::dependencies()
{
    registerPersonalLedger();
    di().lazyPut<PersonalLedgerController>(
        [] { return std::make_unique<PersonalLedgerController>(di().find<PersonalLedgerRepository>()); });
    di().lazyPut<CustomDrawerController>([] { return std::make_unique<CustomDrawerController>(); });
}
