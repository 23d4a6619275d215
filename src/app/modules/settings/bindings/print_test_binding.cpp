/*
 * Registers the print service first, unless the container has one, so that it can be found when
 * PrintTestController's constructor looks it up there.
 */
#include "app/modules/settings/bindings/print_test_binding.h"

#include "app/core/services/kot_printing_service.h"
#include "app/modules/settings/controllers/print_test_controller.h"
#include "kit/container.h"

void PrintTestBinding::dependencies()
{
    kit::Container &container = kit::Container::instance();
    if (!container.isRegistered<KotPrintingService>())
        KotPrintingService::registerLazily();
    container.lazyPut<PrintTestController>([] { return std::make_unique<PrintTestController>(); });
}
