/*
 * Sets up the contact statement's controller together with the desktop services it is built from.
 * The share, print and launcher registrations come first, and the controller is registered lazily
 * after them, so its factory looks the services up only when it runs.
 */
#include "app/modules/personal_ledger/bindings/personal_contact_details_binding.h"

#include "app/core/services/notification_service.h"
#include "app/core/services/print_service.h"
#include "app/core/services/share_service.h"
#include "app/core/services/url_launcher.h"
#include "app/modules/invoice/bindings/invoice_binding.h"
#include "app/modules/personal_ledger/controllers/personal_contact_details_controller.h"
#include "kit/container.h"

namespace {
kit::Container &di() { return kit::Container::instance(); }
} // namespace

void PersonalContactDetailsBinding::dependencies()
{
    registerShareAndPrint();
    // Kept for the life of the process; a registration made earlier (a test's) stays.
    di().lazyPut<UrlLauncher>([] { return std::make_unique<UrlLauncher>(); }, false, true);
    // NotificationService is reached through its own instance(), so its address is passed instead
    // of a container lookup.
    di().lazyPut<PersonalContactDetailsController>([] {
        return std::make_unique<PersonalContactDetailsController>(di().find<UrlLauncher>(), di().find<PrintService>(), di().find<ShareService>(),
                                                                  &NotificationService::instance());
    });
}
