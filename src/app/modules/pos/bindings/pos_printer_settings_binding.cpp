#include "app/modules/pos/bindings/pos_printer_settings_binding.h"

void PosPrinterSettingsBinding::dependencies() {}
