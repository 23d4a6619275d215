#include "app/modules/personal_ledger/bindings/add_personal_transaction_binding.h"

#include "app/core/services/file_picker.h"
#include "app/modules/personal_ledger/controllers/add_personal_transaction_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void AddPersonalTransactionBinding::dependencies()
{
    // Kept for the life of the process; a registration made earlier (a test's) stays.
    di().lazyPut<FilePicker>([] { return std::make_unique<FilePicker>(); }, false, true);
    di().put(std::make_unique<AddPersonalTransactionController>(di().find<FilePicker>()));
}
