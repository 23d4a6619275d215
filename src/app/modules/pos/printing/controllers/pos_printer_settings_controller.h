#pragma once
// The printer settings screen: the machine's printers, the cashier and default kitchen
// printers, and the links from product brands to kitchen printers. Every change is made in
// the local registry and on the server, except deleting a printer (local only) and brand links
// (kept here in memory and on the server). Settings of a location are sent only while a
// location is chosen (preference "location_id" not 0).
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/status_request.h"
#include "app/core/class/saves.h"
#include "app/core/class/setting_change.h"
#include "app/data/models/pos/brand_printer_map.h"
#include "app/data/models/pos/pos_printer_storage.h"
#include "app/core/printing/models/saved_printer.h"
#include "app/modules/pos/printing/controllers/add_printer_dialog_state.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class KotPrintingService;
class PosProductController;

// One brand offered for linking.
struct PrinterSettingsBrand {
    qint64 id = 0;
    QString name;
};

// Roles: id, name, kind ("windows", "network", "bluetooth", "usb"), place (the spooler name or
// the address), isRealNetwork, port, paperSize.
class PosSavedPrinterListModel : public kit::RecordListModel<SavedPrinter>
{
public:
    explicit PosSavedPrinterListModel(QObject *parent = nullptr);
};

class PosPrinterSettingsController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the printer settings binding")
    Q_PROPERTY(kit::ListModelBase *printers READ printersModel CONSTANT)
    // [{id, label}]: each listed printer as the choice lists offer it, "name (kind)".
    Q_PROPERTY(QVariantList printerOptions READ printerOptions NOTIFY printersChanged)
    Q_PROPERTY(QString cashierPrinterId READ cashierPrinterId NOTIFY cashierPrinterIdChanged)
    Q_PROPERTY(QString kitchenDefaultPrinterId READ kitchenDefaultPrinterId NOTIFY kitchenDefaultPrinterIdChanged)
    // Brand id (decimal text) to printer id.
    Q_PROPERTY(QVariantMap brandLinks READ brandLinks NOTIFY brandMapChanged)
    Q_PROPERTY(bool isLoadingBrands READ isLoadingBrands NOTIFY isLoadingBrandsChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest brandsStatus READ brandsStatus NOTIFY brandsStatusChanged)
    // "StatusRequest.<name>" of brandsStatus.
    Q_PROPERTY(QString brandsStatusText READ brandsStatusText NOTIFY brandsStatusChanged)
    // [{id, name}] sorted by name.
    Q_PROPERTY(QVariantList brandsForPrinterSettings READ brandsForPrinterSettingsList NOTIFY brandsStatusChanged)
    Q_PROPERTY(AddPrinterDialogState *addPrinterDialog READ addPrinterDialog CONSTANT)
    // A printer added in doubt and what became of the last one, until the user acts.
    Q_PROPERTY(ChangeNotice *changeNotice READ changeNotice CONSTANT)
public:
    ChangeNotice *changeNotice() { return &m_notice; }
    explicit PosPrinterSettingsController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);
    ~PosPrinterSettingsController() override;

    // Shows the registry, then after the first frame loads the server's printers, the
    // location's printer settings and the brands, in turn.
    void onInit() override;
    // The registry's printers, links and role ids into the shown state.
    void loadAll();
    QCoro::Task<void> loadPrintersFromServer();
    QCoro::Task<void> loadPrinterSettingsFromServer();
    QCoro::Task<void> loadBrands();
    // Runs the three server loads in turn.
    QCoro::Task<void> loadFromServer();

    kit::ListModelBase *printersModel() { return &m_printers; }
    const QList<SavedPrinter> &printers() const { return m_printers.items(); }
    QVariantList printerOptions() const;
    QString cashierPrinterId() const { return m_cashierPrinterId; }
    QString waiterPrinterId() const { return m_waiterPrinterId; }
    QString kitchenDefaultPrinterId() const { return m_kitchenDefaultPrinterId; }
    const BrandPrinterMap &brandMap() const { return m_brandMap; }
    QVariantMap brandLinks() const;
    bool isLoadingBrands() const { return m_isLoadingBrands; }
    StatusRequest brandsStatus() const { return m_brandsStatus; }
    QString brandsStatusText() const { return statusText(m_brandsStatus); }
    QList<PrinterSettingsBrand> brandsForPrinterSettings() const;
    QVariantList brandsForPrinterSettingsList() const;
    AddPrinterDialogState *addPrinterDialog() { return &m_addPrinterDialog; }

    // Creates the printer on the server and keeps it under the server's id.
    QCoro::Task<void> addPrinter(SavedPrinter printer);
    // Local only: the printer, its roles and its brand links leave the registry.
    QCoro::Task<void> deletePrinter(QString id);
    // The card's delete button: asks first, deletes only when "delete" is pressed.
    QCoro::Task<bool> confirmDeletePrinter(QString id);
    Q_INVOKABLE void askDelete(const QString &id) { confirmDeletePrinter(id); }
    // Prints the test page on the printer; print errors reach the caller.
    QCoro::Task<void> testPrinterById(QString id);
    // The printer card's test button: the test page, then "print_test_sent" or the error.
    QCoro::Task<void> testPrint(QString id);
    Q_INVOKABLE void startTestPrint(const QString &id) { testPrint(id); }
    std::optional<SavedPrinter> findById(const QString &id) const;
    // The area of every printer add, from the form or from discovery: one doubt at a time there.
    static inline const QString kPrinterAddArea = QStringLiteral("printer/new");
    // How an add of a printer of `name` at `address` is looked for when its answer is lost: a new
    // printer of that name at that address in the server's list (another till's like it is named
    // for the user to say).
    static ChangeProbe<ListedRecords> addedPrinterProbe(const QString &name, const QString &address);
    // "<milliseconds since the epoch>_<random below 999999>": a provisional id that never
    // reaches the server or the registry.
    static QString newId();

    // An empty id means none.
    QCoro::Task<void> setCashierPrinter(QString id);
    QCoro::Task<void> setKitchenDefaultPrinter(QString id);
    Q_INVOKABLE void chooseCashierPrinter(const QString &id) { setCashierPrinter(id); }
    Q_INVOKABLE void chooseKitchenDefaultPrinter(const QString &id) { setKitchenDefaultPrinter(id); }
    // An empty printer id removes the link.
    QCoro::Task<void> setPrinterForBrand(qint64 brandId, QString printerId);
    Q_INVOKABLE void chooseBrandPrinter(qint64 brandId, const QString &printerId) { setPrinterForBrand(brandId, printerId); }
    std::optional<QString> printerIdForBrand(qint64 brandId) const { return m_brandMap.printerIdForBrand(brandId); }

Q_SIGNALS:
    void printersChanged();
    void cashierPrinterIdChanged();
    void kitchenDefaultPrinterIdChanged();
    void brandMapChanged();
    void isLoadingBrandsChanged();
    void brandsStatusChanged();

private:
    enum class Role { cashier, kitchen };
    QCoro::Task<void> setRolePrinter(Role role, QString id);
    // What the screen does next with a change of its roles or links (see setting_change::ended);
    // a refusal is told here.
    QCoro::Task<setting_change::Next> settingEnded(GuardedChange<JsonResult> change, QString area);
    // The preference "location_id"; 0 when absent.
    qint64 locationId() const;
    void setPrinters(QList<SavedPrinter> printers);
    void setCashierPrinterId(const QString &id);
    void setWaiterPrinterId(const QString &id) { m_waiterPrinterId = id; }
    void setKitchenDefaultPrinterId(const QString &id);
    void setBrandMap(BrandPrinterMap map);
    void setIsLoadingBrands(bool value);
    void setBrandsStatus(StatusRequest status);

    kit::Container &m_container;
    std::optional<PosPrinterStorage> m_storage;
    QPointer<KotPrintingService> m_kotService;
    QPointer<PosProductController> m_productController;
    bool m_isLoadingBrands = false;
    StatusRequest m_brandsStatus = StatusRequest::none;
    PosSavedPrinterListModel m_printers;
    BrandPrinterMap m_brandMap;
    QString m_cashierPrinterId;
    QString m_waiterPrinterId;
    QString m_kitchenDefaultPrinterId;
    AddPrinterDialogState m_addPrinterDialog;
    ChangeNotice m_notice{changeGuardOf(*this, saves::guard::printerAdds)};
    // The printer last added, to be added again from the notice.
    std::optional<SavedPrinter> m_pressed;
};
