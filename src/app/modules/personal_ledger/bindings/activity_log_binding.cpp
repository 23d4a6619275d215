/*
 * Puts the activity log's controller into the container at once, so registerPersonalLedger() has
 * to run first: the repository is looked up while the controller is built.
 */
#include "app/modules/personal_ledger/bindings/activity_log_binding.h"

#include "app/data/repositories/personal_ledger/personal_ledger_repository.h"
#include "app/modules/personal_ledger/bindings/personal_ledger_binding.h"
#include "app/modules/personal_ledger/controllers/activity_log_controller.h"
#include "kit/container.h"

void ActivityLogBinding::dependencies()
{
    kit::Container &di = kit::Container::instance();
    registerPersonalLedger();
    di.put(std::make_unique<ActivityLogController>(di.find<PersonalLedgerRepository>()));
}
