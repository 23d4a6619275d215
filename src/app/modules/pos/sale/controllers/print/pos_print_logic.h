#pragma once
// The printing part owned by the cashier controller: the print settings and the printer chosen
// for each role, the snapshot of a sale taken for printing, the after-sale printing (cashier
// receipt, waiter ticket, kitchen tickets), the kitchen routing by brand, the reprints and
// the printing tests of the settings screen. The print service does the printing itself;
// nothing here ever changes a sale on the server. What it needs of the open sale (the cart
// lines, the restaurant selection) it asks through the calls it is given.
#include "app/core/class/request_result.h"
#include "app/core/printing/models/saved_printer.h"
#include "app/data/models/pos/pos_invoice_layout_model.h"
#include "app/data/models/pos/pos_sale_model.h"
#include "app/modules/pos/sale/controllers/print/pos_print_snapshot.h"
#include "kit/container.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class KotPrintingService;
class PosController;

class PosPrintLogic : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString printingMode READ printingMode NOTIFY printingModeChanged)
    Q_PROPERTY(bool kotEnabled READ kotEnabled NOTIFY kotEnabledChanged)
    Q_PROPERTY(bool directPrintEnabled READ directPrintEnabled NOTIFY directPrintEnabledChanged)
    Q_PROPERTY(QString kitchenMode READ kitchenMode NOTIFY kitchenModeChanged)
    Q_PROPERTY(bool autoPrintAfterSale READ autoPrintAfterSale NOTIFY autoPrintAfterSaleChanged)
    Q_PROPERTY(QString thermalReceiptType READ thermalReceiptType NOTIFY thermalReceiptTypeChanged)
    Q_PROPERTY(QString receiptTemplate READ receiptTemplate NOTIFY receiptTemplateChanged)
    Q_PROPERTY(QString cashierPrinterId READ cashierPrinterId NOTIFY cashierPrinterIdChanged)
    Q_PROPERTY(QString waiterPrinterId READ waiterPrinterId NOTIFY waiterPrinterIdChanged)
    Q_PROPERTY(QString kitchenDefaultPrinterId READ kitchenDefaultPrinterId NOTIFY kitchenDefaultPrinterIdChanged)
    Q_PROPERTY(QString localLogoPath READ localLogoPath NOTIFY localLogoPathChanged)
    Q_PROPERTY(QString localFooterText READ localFooterText NOTIFY localFooterTextChanged)
    Q_PROPERTY(bool isKotPrinting READ isKotPrinting NOTIFY isKotPrintingChanged)
    Q_PROPERTY(bool isTestingKot READ isTestingKot NOTIFY isTestingKotChanged)
    Q_PROPERTY(bool isTestingCashier READ isTestingCashier NOTIFY isTestingCashierChanged)
    Q_PROPERTY(bool hasLastPrintSnapshot READ hasLastPrintSnapshot NOTIFY lastPrintSnapshotChanged)
    // The question before printing a sale is open and not answered yet.
    Q_PROPERTY(bool askingBeforePrinting READ askingBeforePrinting NOTIFY askingBeforePrintingChanged)
    // The invoice layout's logo address ("" without one) and its footer (the plain footer,
    // else the footer, else "").
    Q_PROPERTY(QString invoiceLogoUrl READ invoiceLogoUrl NOTIFY invoiceLayoutChanged)
    Q_PROPERTY(QString invoiceFooterText READ invoiceFooterText NOTIFY invoiceLayoutChanged)
public:
    static inline const QString kSeparateWaiterMode = QStringLiteral("cashier_and_waiter_separate");
    static inline const QString kKitchenTicketTitle = QStringLiteral("طلب مطبخ");

    // What printing reads of the open sale; a call left empty reads as nothing.
    struct SaleAccess {
        std::function<QList<PosCartLine>()> cartLines;
        std::function<std::optional<QString>()> tableName;
        std::function<std::optional<QString>()> waiterName;
    };

    explicit PosPrintLogic(kit::Container &container, SaleAccess sale = {}, QObject *parent = nullptr);
    ~PosPrintLogic() override;

    QString printingMode() const { return m_printingMode; }
    bool kotEnabled() const { return m_kotEnabled; }
    bool directPrintEnabled() const { return m_directPrintEnabled; }
    QString kitchenMode() const { return m_kitchenMode; }
    bool autoPrintAfterSale() const { return m_autoPrintAfterSale; }
    bool askingBeforePrinting() const { return m_askingBeforePrinting; }
    QString thermalReceiptType() const { return m_thermalReceiptType; }
    // "arabic" or "arabic_english".
    QString receiptTemplate() const { return m_receiptTemplate; }
    QString cashierPrinterId() const { return m_cashierPrinterId; }
    QString waiterPrinterId() const { return m_waiterPrinterId; }
    QString kitchenDefaultPrinterId() const { return m_kitchenDefaultPrinterId; }
    QString localLogoPath() const { return m_localLogoPath; }
    QString localFooterText() const { return m_localFooterText; }
    bool isKotPrinting() const { return m_isKotPrinting; }
    bool isTestingKot() const { return m_isTestingKot; }
    bool isTestingCashier() const { return m_isTestingCashier; }
    const std::optional<PrintSnapshot> &lastPrintSnapshot() const { return m_lastPrintSnapshot; }
    bool hasLastPrintSnapshot() const { return m_lastPrintSnapshot.has_value(); }
    // The invoice layout last fetched or returned by the server.
    const std::optional<PosInvoiceLayoutModel> &invoiceLayout() const { return m_invoiceLayout; }

    const QHash<qint64, std::optional<PosInvoiceLayoutModel>> &invoiceLayoutCache() const { return m_invoiceLayoutCache; }
    const QHash<QString, QImage> &logoCache() const { return m_logoCache; }
    // "network:" + logo address + "|paper:" + paper width in millimetres.
    static QString logoCacheKey(const QString &url, int paperWidth);

    // New line objects with the same product, base price, quantity, options and discount, so
    // that later cart changes do not reach printing.
    static QList<PosCartLine> snapshotCart(const QList<PosCartLine> &lines);

    // ---- settings --------------------------------------------------------------------------
    // Writes a print setting locally (preference and, for the kitchen mode and automatic
    // printing, the registry), updates its observable, then tells the server when the
    // setting has a server side. Never fails towards the caller.
    QCoro::Task<void> updatePrintSetting(QString name, QVariant value);
    QCoro::Task<void> changeThermalReceiptType(QString type);
    QCoro::Task<void> testCashierPrinting();
    QCoro::Task<void> testKotPrinting();
    Q_INVOKABLE void setPrintSetting(const QString &name, const QVariant &value) { updatePrintSetting(name, value); }
    Q_INVOKABLE void setThermalReceiptType(const QString &type) { changeThermalReceiptType(type); }
    Q_INVOKABLE void startCashierTest() { testCashierPrinting(); }
    Q_INVOKABLE void startKotTest() { testKotPrinting(); }

    // ---- server side of the printers -------------------------------------------------------
    // Chooses the printer for the location kept in the preferences on the server; true once
    // the server took it (the id is then kept locally too).
    QCoro::Task<bool> saveCashierPrinterServer(QString id);
    QCoro::Task<bool> saveKitchenPrinterServer(QString id);
    // What the server holds of the location's printer settings: the printer of a role and the
    // kitchen printer of a brand ("" for none); none when the settings cannot be read.
    static QCoro::Task<std::optional<QString>> serverRolePrinter(qint64 locationId, bool cashier);
    static QCoro::Task<std::optional<QString>> serverBrandPrinter(qint64 locationId, qint64 brandId);

    // ---- after a sale ----------------------------------------------------------------------
    // Asks first when automatic printing is off, prints the cashier receipt (by the thermal
    // type, then the other type, then the compact receipt from the snapshot), then starts
    // the waiter ticket and the kitchen tickets. Reports its own errors, never throws.
    QCoro::Task<void> handlePostSalePrinting(PosSaleModel sale, PrintSnapshot snapshot);
    // The cashier receipt of that chain alone, without asking: the last sale printed again.
    // Nothing goes to the waiter or the kitchen. Throws when the compact receipt fails.
    QCoro::Task<void> printCashierReceiptChain(PosSaleModel sale, PrintSnapshot snapshot);
    QCoro::Task<bool> printCashierNativeMirrorReceipt(SavedPrinter printer, PosSaleModel sale);
    QCoro::Task<bool> printCashierUltraFastReceipt(SavedPrinter printer, PosSaleModel sale);
    QCoro::Task<void> printWaiterReceiptManual(qint64 saleId);
    Q_INVOKABLE void printWaiterReceipt(qint64 saleId) { printWaiterReceiptManual(saleId); }

    // ---- kitchen ---------------------------------------------------------------------------
    // Kitchen routing: each line to its brand's printer when the mode is "by_brand", else
    // (or without a usable link) to the default kitchen printer, else the cashier printer.
    KotGroups buildKotGroupsByBrandWithFallback(const QList<PosCartLine> &lines);
    // Sends the current cart to the kitchen without making a sale.
    QCoro::Task<void> dispatchKot();
    // One test ticket per printer for the catalogue's brands, routed by the brand links.
    QCoro::Task<void> testBrandRouting();
    Q_INVOKABLE void startKotDispatch() { dispatchKot(); }
    Q_INVOKABLE void startBrandRoutingTest() { testBrandRouting(); }

    // ---- reprints --------------------------------------------------------------------------
    QCoro::Task<void> printCashierReceiptManual(qint64 saleId);
    // Fails only when the compact receipt printed in place of a sale that could not be
    // fetched fails.
    QCoro::Task<void> printCashierReceiptWithPreference(qint64 saleId, std::optional<PosSaleModel> sale = std::nullopt);
    // The sale's own lines on one ticket for the default kitchen printer (else the cashier
    // printer). Fails when printing fails.
    QCoro::Task<void> printKitchenReceiptManual(qint64 saleId);
    Q_INVOKABLE void printCashierReceipt(qint64 saleId) { printCashierReceiptManual(saleId); }
    Q_INVOKABLE void printKitchenReceipt(qint64 saleId);

    // ---- receipt footer and logo: the current location's invoice layout on the server ------
    // Each needs a location (else the warning "الفرع غير محدد" and nothing is sent); the
    // layout the server answers with replaces the shown and cached one. True on success.
    QString invoiceLogoUrl() const;
    QString invoiceFooterText() const;
    QCoro::Task<bool> updateInvoiceFooterOnServer(QString footerText);
    // The picked image file; the logo cache is emptied on success.
    QCoro::Task<bool> uploadInvoiceLogoToServer(QString filePath);
    QCoro::Task<bool> removeInvoiceLogoFromServer();
    // The view opens the image picker only when this is true (it warns otherwise).
    Q_INVOKABLE bool canEditInvoiceLayout();
    Q_INVOKABLE void saveInvoiceFooter(const QString &text) { updateInvoiceFooterOnServer(text.trimmed()); }
    // `file` is the picked file as a URL or a path.
    Q_INVOKABLE void pickLocalLogo(const QUrl &file);
    Q_INVOKABLE void removeLocalLogo() { removeInvoiceLogoFromServer(); }

    // ---- for the owner -------------------------------------------------------------------
    // The receipt of the sale just made, kept for "print the last sale again".
    void setLastPrintSnapshot(PrintSnapshot snapshot);
    // The layout fetched for the sales history's receipt replaces the shown one.
    void setInvoiceLayoutValue(std::optional<PosInvoiceLayoutModel> layout);
    // Start-up, in this order, each awaited: the settings, the server's printer list, the
    // location's role printers and brand links.
    QCoro::Task<void> loadPrintSettings();
    QCoro::Task<void> syncPrintersFromServer();
    QCoro::Task<void> syncPrinterSettingsFromServer(qint64 locationId);
    // Caches the sale and fetches its location's layout and logo ahead of a reprint.
    QCoro::Task<void> warmUpReceiptPrintData(PosSaleModel sale);
    void closePrinting();

Q_SIGNALS:
    void printingModeChanged();
    void kotEnabledChanged();
    void directPrintEnabledChanged();
    void kitchenModeChanged();
    void autoPrintAfterSaleChanged();
    void askingBeforePrintingChanged();
    void thermalReceiptTypeChanged();
    void receiptTemplateChanged();
    void cashierPrinterIdChanged();
    void waiterPrinterIdChanged();
    void kitchenDefaultPrinterIdChanged();
    void localLogoPathChanged();
    void localFooterTextChanged();
    void isKotPrintingChanged();
    void isTestingKotChanged();
    void isTestingCashierChanged();
    void lastPrintSnapshotChanged();
    void invoiceLayoutChanged();

private:
    const QHash<qint64, PosSaleModel> &saleCache() const { return m_saleCache; }
    // ---- roles ----
    // The cashier and default kitchen printer ids as the registry holds them now.
    QString currentCashierPrinterId() const;
    QString currentKitchenPrinterId() const;
    // None for an id blank after trimming; else the first saved printer with exactly that id.
    std::optional<SavedPrinter> resolvePrinterById(const QString &id) const;
    // The role's printer, after copying the registry's id into the observable.
    std::optional<SavedPrinter> resolveCurrentCashierPrinter();
    std::optional<SavedPrinter> resolveCurrentKitchenPrinter();
    QList<SavedPrinter> savedPrinters() const;

    QCoro::Task<bool> printCashierHtmlReceipt(qint64 locationId, SavedPrinter printer, qint64 saleId);

    QCoro::Task<QList<PosCartLine>> enrichCartItemsWithDetails(QList<PosCartLine> lines);
    QCoro::Task<void> printKitchenAfterSale(PrintSnapshot snapshot);
    QCoro::Task<std::optional<PosInvoiceLayoutModel>> fetchInvoiceLayoutCached(qint64 locationId);
    QCoro::Task<std::optional<QImage>> loadPreparedLogoCached(std::optional<PosInvoiceLayoutModel> layout, int paperWidth);
    QCoro::Task<std::optional<QString>> fetchCashierHtml(qint64 locationId, qint64 saleId);
    QCoro::Task<void> printFinalSnapshotFallback(SavedPrinter printer, PrintSnapshot snapshot);

    QList<PosCartLine> printableCartLines() const;
    std::optional<QString> selectedTableName() const;
    std::optional<QString> selectedWaiterName() const;
    PosController *posContext() const;
    KotPrintingService *kotService() const;
    // The current location of the POS context; 0 without one.
    qint64 contextLocationId() const;

    kit::Container &m_container;
    SaleAccess m_sale;

    struct ReceiptPlace {
        std::optional<QString> address;
        std::optional<QString> taxNumber;
    };
    // The sale's location's address and tax number, with the fall-backs of the full receipt
    // (`searchOtherLocations`: any location's tax number as a last resort).
    ReceiptPlace receiptPlaceFor(const PosSaleModel &sale, bool searchOtherLocations) const;
    QCoro::Task<bool> printFullReceipt(SavedPrinter printer, PosSaleModel sale, bool searchOtherLocations);
    QCoro::Task<bool> saveRolePrinterServer(QString id, bool cashier);
    // Sets a setting kept in the registry only (a role printer id, the local logo path or the
    // footer) and its observable; false for any other name.
    bool storeRegistryText(const QString &name, const QString &value);
    // Stores the server's answer as the location's layout; false when it is not a layout.
    bool applyServerLayout(qint64 locationId, const kit::Json &reply, bool dropLogos);
    // One change of the location's layout, a setting (saves::setting) of the location: `request`
    // is sent for the current location, the answer kept, and the outcome shown with `done` or
    // `failed` ("what" names it in the log). Made, the layout holds `value` as `valueOf` reads it;
    // a change of the logo drops the prepared logos. An answer lost reads the layout again.
    struct LayoutChange {
        QLatin1String setting;
        QString value;
        std::function<QString(const PosInvoiceLayoutModel &)> valueOf;
        bool dropLogos = false;
        QString done;
        QString failed;
        QString what;
    };
    using LayoutRequest = std::function<QCoro::Task<JsonResult>(int locationId)>;
    QCoro::Task<bool> changeInvoiceLayout(LayoutRequest request, LayoutChange change);
    // The location's layout read from the server into the kept layouts and the screen (the
    // prepared logos dropped with `dropLogos`); the kept one is dropped first, so that a layout
    // that cannot be read is fetched again by the next receipt.
    QCoro::Task<void> rereadInvoiceLayout(qint64 locationId, bool dropLogos);
    // The registry over the preferences store; null while there is no preferences store.
    PosPrinterStorage *storage() const;

    void setPrintingMode(const QString &value);
    void setKotEnabled(bool value);
    void setDirectPrintEnabled(bool value);
    void setKitchenMode(const QString &value);
    void setAutoPrintAfterSale(bool value);
    void setThermalReceiptTypeValue(const QString &value);
    void setReceiptTemplate(const QString &value);
    void setCashierPrinterId(const QString &value);
    void setWaiterPrinterId(const QString &value);
    void setKitchenDefaultPrinterId(const QString &value);
    void setLocalLogoPath(const QString &value);
    void setLocalFooterText(const QString &value);
    void setIsKotPrinting(bool value);
    void setIsTestingKot(bool value);
    void setIsTestingCashier(bool value);

    mutable std::optional<PosPrinterStorage> m_printerStorage;
    QString m_printingMode = QStringLiteral("cashier_and_waiter_same");
    bool m_kotEnabled = true;
    bool m_directPrintEnabled = false;
    QString m_kitchenMode = QStringLiteral("by_brand");
    bool m_autoPrintAfterSale = true;
    bool m_askingBeforePrinting = false;
    QString m_thermalReceiptType = QStringLiteral("native");
    QString m_receiptTemplate = QStringLiteral("arabic");
    QString m_cashierPrinterId;
    QString m_waiterPrinterId;
    QString m_kitchenDefaultPrinterId;
    QString m_localLogoPath;
    QString m_localFooterText;
    std::optional<PosInvoiceLayoutModel> m_invoiceLayout;
    std::optional<PrintSnapshot> m_lastPrintSnapshot;
    QHash<qint64, PosSaleModel> m_saleCache;
    QHash<qint64, std::optional<PosInvoiceLayoutModel>> m_invoiceLayoutCache;
    QHash<QString, QImage> m_logoCache;
    bool m_isKotPrinting = false;
    bool m_isTestingKot = false;
    bool m_isTestingCashier = false;
};
