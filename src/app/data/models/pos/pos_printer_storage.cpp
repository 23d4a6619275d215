/*
 * Loads and saves print settings as single values in the preferences store. Plain texts pass
 * through text() and setText(), the one flag goes to the store directly, and the printer list and
 * brand map are kept as JSON text that storedJson() decodes. Each loader checks the decoded shape
 * itself and falls back to an empty result. The setters hand back the store's own success flag,
 * and no setter checks the value it is given.
 */
#include "app/data/models/pos/pos_printer_storage.h"

#include "app/core/printing/models/printer_registry_keys.h"
#include "kit/preferences_store.h"

// References bind before any dynamic initialisation, so these are usable from the start.
const QString &PosPrinterStorage::savedPrintersKey = PrinterRegistryKeys::savedPrinters;
const QString &PosPrinterStorage::cashierPrinterIdKey = PrinterRegistryKeys::cashierPrinterId;
// The text of a key is the only link to what a machine has already saved: after a change to it,
// the old value is no longer found and the setting loads as its default.
const QString PosPrinterStorage::waiterPrinterIdKey = QStringLiteral("pos_waiter_printer_id_v1");
const QString &PosPrinterStorage::kitchenDefaultPrinterIdKey = PrinterRegistryKeys::kitchenDefaultPrinterId;
const QString &PosPrinterStorage::brandPrinterMapKey = PrinterRegistryKeys::brandPrinterMap;
const QString PosPrinterStorage::kitchenModeKey = QStringLiteral("pos_kitchen_mode_v1");
const QString PosPrinterStorage::autoPrintAfterSaleKey = QStringLiteral("pos_auto_print_after_sale_v1");
const QString PosPrinterStorage::thermalReceiptTypeKey = QStringLiteral("pos_thermal_receipt_type_v1");
const QString PosPrinterStorage::localLogoPathKey = QStringLiteral("pos_local_logo_path_v1");
const QString PosPrinterStorage::localFooterTextKey = QStringLiteral("pos_local_footer_text_v1");

QString PosPrinterStorage::text(const QString &key, const QString &fallback) const
{
    return m_store->string(key, fallback);
}

bool PosPrinterStorage::setText(const QString &key, const QString &value) { return m_store->setString(key, value); }

// Gives any valid JSON, whatever its type, so callers must still check for an array or object
// before using it.
std::optional<kit::Json> PosPrinterStorage::storedJson(const QString &key) const
{
    const QString raw = text(key);
    // A blank text counts as nothing stored and never reaches the parser.
    if (raw.trimmed().isEmpty())
        return std::nullopt;
    return kit::parseJson(raw.toUtf8());
}

QList<SavedPrinter> PosPrinterStorage::loadPrinters() const
{
    const std::optional<kit::Json> json = storedJson(savedPrintersKey);
    if (!json || !json->is_array())
        return {};
    QList<SavedPrinter> printers;
    for (const kit::Json &element : *json) {
        // One bad element drops the printers already read as well, so callers never get a partial
        // list.
        if (!element.is_object())
            return {};
        printers.append(SavedPrinter::fromJson(element));
    }
    return printers;
}

// Replaces the whole stored list. To change one printer, load the list, alter it and pass all of
// it back; an empty list is stored as [].
bool PosPrinterStorage::savePrinters(const QList<SavedPrinter> &printers)
{
    kit::Json list = kit::Json::array();
    for (const SavedPrinter &printer : printers)
        list.push_back(printer.toJson());
    return setText(savedPrintersKey, kit::dumpJsonText(list));
}

// An id that was never saved loads as an empty text, the default fallback of text().
QString PosPrinterStorage::loadCashierPrinterId() const { return text(cashierPrinterIdKey); }
bool PosPrinterStorage::setCashierPrinterId(const QString &id) { return setText(cashierPrinterIdKey, id); }
QString PosPrinterStorage::loadWaiterPrinterId() const { return text(waiterPrinterIdKey); }
bool PosPrinterStorage::setWaiterPrinterId(const QString &id) { return setText(waiterPrinterIdKey, id); }
QString PosPrinterStorage::loadKitchenDefaultPrinterId() const { return text(kitchenDefaultPrinterIdKey); }
bool PosPrinterStorage::setKitchenDefaultPrinterId(const QString &id) { return setText(kitchenDefaultPrinterIdKey, id); }

BrandPrinterMap PosPrinterStorage::loadBrandPrinterMap() const
{
    const std::optional<kit::Json> json = storedJson(brandPrinterMapKey);
    // JSON of another type, such as a list, gives an empty map before BrandPrinterMap::fromJson()
    // sees it.
    if (!json || !json->is_object())
        return {};
    return BrandPrinterMap::fromJson(*json);
}

bool PosPrinterStorage::saveBrandPrinterMap(const BrandPrinterMap &map)
{
    return setText(brandPrinterMapKey, kit::dumpJsonText(map.toJson()));
}

QString PosPrinterStorage::loadKitchenMode() const { return text(kitchenModeKey, QStringLiteral("by_brand")); }
bool PosPrinterStorage::setKitchenMode(const QString &mode) { return setText(kitchenModeKey, mode); }
// Printing after a sale is on until a machine stores false, because the fallback is true.
bool PosPrinterStorage::loadAutoPrintAfterSale() const { return m_store->boolean(autoPrintAfterSaleKey, true); }
bool PosPrinterStorage::setAutoPrintAfterSale(bool value) { return m_store->setBool(autoPrintAfterSaleKey, value); }
QString PosPrinterStorage::loadThermalReceiptType() const { return text(thermalReceiptTypeKey, QStringLiteral("native")); }
bool PosPrinterStorage::setThermalReceiptType(const QString &type) { return setText(thermalReceiptTypeKey, type); }
QString PosPrinterStorage::loadLocalLogoPath() const { return text(localLogoPathKey); }
bool PosPrinterStorage::setLocalLogoPath(const QString &path) { return setText(localLogoPathKey, path); }
QString PosPrinterStorage::loadLocalFooterText() const { return text(localFooterTextKey); }
bool PosPrinterStorage::setLocalFooterText(const QString &value) { return setText(localFooterTextKey, value); }
