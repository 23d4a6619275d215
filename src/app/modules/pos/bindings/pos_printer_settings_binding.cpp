/*
 * Registers KotPrintingService, the one dependency this binding asks for.
 */
#include "app/modules/pos/bindings/pos_printer_settings_binding.h"

#include "app/core/services/kot_printing_service.h"

void PosPrinterSettingsBinding::dependencies()
{
    KotPrintingService::registerLazily();
}
