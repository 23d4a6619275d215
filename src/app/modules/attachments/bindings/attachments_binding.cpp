/*
 * Registers the composer's controller and, before it, the two services its factory looks up.
 */
#include "app/modules/attachments/bindings/attachments_binding.h"

#include "app/core/services/file_picker.h"
#include "app/core/services/url_launcher.h"
#include "app/modules/attachments/controllers/attachments_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void AttachmentsBinding::registerServices()
{
    // Kept for the life of the process; a registration made earlier (a test's) stays.
    di().lazyPut<FilePicker>([] { return std::make_unique<FilePicker>(); }, false, true);
    di().lazyPut<UrlLauncher>([] { return std::make_unique<UrlLauncher>(); }, false, true);
}

void AttachmentsBinding::dependencies()
{
    registerServices();
    // Both lookups sit inside the factory, so they happen when a controller is built, and a picker
    // registered earlier by a test is the one it receives.
    di().lazyPut<AttachmentsController>([] { return std::make_unique<AttachmentsController>(di().find<FilePicker>(), di().find<UrlLauncher>()); });
}
