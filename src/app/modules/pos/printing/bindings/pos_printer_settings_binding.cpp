/*
 * Registers the kitchen printing service lazily, then a factory for the printer settings
 * controller, but only when none is registered, so a second run keeps the existing one.
 */
#include "app/modules/pos/printing/bindings/pos_printer_settings_binding.h"

#include "app/core/services/kot_printing_service.h"
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"
#include "kit/container.h"

void PosPrinterSettingsBinding::dependencies()
{
    KotPrintingService::registerLazily();
    kit::Container &container = kit::Container::instance();
    if (!container.isRegistered<PosPrinterSettingsController>())
        container.lazyPut<PosPrinterSettingsController>([] { return std::make_unique<PosPrinterSettingsController>(); });
}
