#pragma once
// The machine's printer registry and print settings, kept in the preferences store under
// fixed "_v1" keys. Nothing is cached: every load reads the store again, so a value written
// through one storage is seen by the next load through any other. Unreadable stored data
// loads as the default and stays in the store until the next write replaces it.
#include "app/core/printing/models/saved_printer.h"
#include "app/data/models/pos/brand_printer_map.h"

#include <QList>
#include <QString>

namespace kit {
class PreferencesStore;
}

class PosPrinterStorage
{
public:
    // The registry's own keys are the print engine's (PrinterRegistryKeys); the others are
    // the point of sale's print settings.
    static const QString &savedPrintersKey;
    static const QString &cashierPrinterIdKey;
    static const QString waiterPrinterIdKey;
    static const QString &kitchenDefaultPrinterIdKey;
    static const QString &brandPrinterMapKey;
    static const QString kitchenModeKey;
    static const QString autoPrintAfterSaleKey;
    static const QString thermalReceiptTypeKey;
    static const QString localLogoPathKey;
    static const QString localFooterTextKey;

    // `store` is not owned and must outlive the storage.
    explicit PosPrinterStorage(kit::PreferencesStore &store) : m_store(&store) {}

    // All or nothing: a list that is not an array of objects loads as empty.
    QList<SavedPrinter> loadPrinters() const;
    bool savePrinters(const QList<SavedPrinter> &printers);

    QString loadCashierPrinterId() const;
    bool setCashierPrinterId(const QString &id);
    QString loadWaiterPrinterId() const;
    bool setWaiterPrinterId(const QString &id);
    QString loadKitchenDefaultPrinterId() const;
    bool setKitchenDefaultPrinterId(const QString &id);

    BrandPrinterMap loadBrandPrinterMap() const;
    bool saveBrandPrinterMap(const BrandPrinterMap &map);

    // "by_brand", "single_default" or "off"; stored values are returned unchecked.
    QString loadKitchenMode() const;
    bool setKitchenMode(const QString &mode);
    bool loadAutoPrintAfterSale() const;
    bool setAutoPrintAfterSale(bool value);
    // "native" or "html".
    QString loadThermalReceiptType() const;
    bool setThermalReceiptType(const QString &type);
    QString loadLocalLogoPath() const;
    bool setLocalLogoPath(const QString &path);
    QString loadLocalFooterText() const;
    bool setLocalFooterText(const QString &text);

private:
    QString text(const QString &key, const QString &fallback = QString()) const;
    bool setText(const QString &key, const QString &value);
    // The stored text decoded as JSON; none when it is missing, blank or not JSON.
    std::optional<kit::Json> storedJson(const QString &key) const;

    kit::PreferencesStore *m_store;
};
