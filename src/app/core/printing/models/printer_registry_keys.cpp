/*
 * Defines the preferences keys of the printer registry; changing a string leaves the values
 * already stored under the old one unread.
 */
#include "app/core/printing/models/printer_registry_keys.h"

const QString PrinterRegistryKeys::savedPrinters = QStringLiteral("pos_saved_printers_v1");
const QString PrinterRegistryKeys::cashierPrinterId = QStringLiteral("pos_cashier_printer_id_v1");
const QString PrinterRegistryKeys::kitchenDefaultPrinterId = QStringLiteral("pos_kitchen_default_printer_id_v1");
const QString PrinterRegistryKeys::brandPrinterMap = QStringLiteral("pos_brand_printer_map_v1");
