#pragma once
// The context the point of sale works in: the business locations and the current one,
// whether the cash register is open, the three visibility switches of the cashier screen and
// the keyboard-shortcut table. The location id and the register-open flag survive a restart
// in the preferences store. Other POS controllers watch `locationId`.
#include "app/core/class/setting_change.h"
#include "app/core/class/status_request.h"
#include "app/data/models/pos/business_location_model.h"
#include "app/data/models/pos/pos_cash_register_model.h"
#include "app/data/models/pos/pos_shortcut_model.h"
#include "app/data/repositories/pos/pos_cash_register_repository.h"
#include "app/data/repositories/pos/pos_location_repository.h"
#include "app/data/repositories/pos/pos_shortcut_repository.h"
#include "kit/container.h"
#include "kit/list_model.h"

#include <QHash>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>
#include <qcoro/qcorotask.h>

class PosLocationListModel : public kit::RecordListModel<BusinessLocation>
{
public:
    explicit PosLocationListModel(QObject *parent = nullptr);
};

class PosShortcutListModel : public kit::RecordListModel<PosShortcutModel>
{
public:
    explicit PosShortcutListModel(QObject *parent = nullptr);
};

class PosController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the POS bindings")
    Q_PROPERTY(kit::ListModelBase *locations READ locationsModel CONSTANT)
    Q_PROPERTY(bool isLoadingLocations READ isLoadingLocations NOTIFY isLoadingLocationsChanged)
    Q_PROPERTY(qint64 locationId READ locationId NOTIFY locationIdChanged)
    Q_PROPERTY(bool isCashRegisterOpen READ isCashRegisterOpen NOTIFY isCashRegisterOpenChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest statusRequest READ statusRequest NOTIFY statusRequestChanged)
    Q_PROPERTY(bool isRegisterStatusChecked READ isRegisterStatusChecked NOTIFY isRegisterStatusCheckedChanged)
    Q_PROPERTY(bool showProducts READ showProducts NOTIFY showProductsChanged)
    Q_PROPERTY(bool showTables READ showTables NOTIFY showTablesChanged)
    Q_PROPERTY(bool showServiceStaff READ showServiceStaff NOTIFY showServiceStaffChanged)
    Q_PROPERTY(StatusRequestNs::StatusRequest visibilityStatus READ visibilityStatus NOTIFY visibilityStatusChanged)
    Q_PROPERTY(kit::ListModelBase *posShortcuts READ posShortcutsModel CONSTANT)
    Q_PROPERTY(StatusRequestNs::StatusRequest shortcutsStatus READ shortcutsStatus NOTIFY shortcutsStatusChanged)
public:
    explicit PosController(kit::Container &container = kit::Container::instance(), QObject *parent = nullptr);

    // Schedules the start-up sequence (onReady) after the frame that follows construction.
    void onInit() override;
    // Reads the stored register state and location, then starts the visibility, shortcut and
    // register loads without waiting for them.
    void onReady();

    kit::ListModelBase *locationsModel() { return &m_locations; }
    const QList<BusinessLocation> &locations() const { return m_locations.items(); }
    bool isLoadingLocations() const { return m_isLoadingLocations; }
    qint64 locationId() const { return m_locationId; }
    // The preference "location_id" when it holds an id above 0, else `whenUnset`. Two readers
    // differ on the missing value: this context starts at location 1, while the printer role
    // saves treat a missing location as 0 (and send nothing).
    static constexpr qint64 kDefaultLocationId = 1;
    static constexpr qint64 kNoLocationId = 0;
    static qint64 storedLocationId(qint64 whenUnset);
    const std::optional<PosCashRegisterModel> &cashRegister() const { return m_cashRegister; }
    bool isCashRegisterOpen() const { return m_isCashRegisterOpen; }
    StatusRequest statusRequest() const { return m_statusRequest; }
    bool isRegisterStatusChecked() const { return m_isRegisterStatusChecked; }
    bool showProducts() const { return m_showProducts; }
    bool showTables() const { return m_showTables; }
    bool showServiceStaff() const { return m_showServiceStaff; }
    StatusRequest visibilityStatus() const { return m_visibilityStatus; }
    kit::ListModelBase *posShortcutsModel() { return &m_posShortcuts; }
    const QList<PosShortcutModel> &posShortcuts() const { return m_posShortcuts.items(); }
    const QHash<QString, QString> &shortcutMap() const { return m_shortcutMap; }
    StatusRequest shortcutsStatus() const { return m_shortcutsStatus; }

    // Completes as soon as the register state is applied; with an open register the
    // locations, catalogue, customers and discount rules then load on their own.
    QCoro::Task<void> checkCashRegisterStatus();
    QCoro::Task<void> refreshCashRegisterStatus() { return checkCashRegisterStatus(); }
    // Takes the register record the register screens obtained (none: closed); a register found
    // open with no locations loaded loads them.
    void updateCashRegisterStatus(const std::optional<PosCashRegisterModel> &record);
    QCoro::Task<void> loadLocations();
    Q_INVOKABLE void changeLocation(qint64 id);
    QCoro::Task<void> loadPosVisibilitySettings();
    // Sends only the switches given; the flags follow the server's reply, never the request:
    // `apply` once the reply is in, `refused` when the flags stay as they were, `told` when the
    // answer did not say (the flags then show what the server holds).
    QCoro::Task<setting_change::Next> updatePosVisibilitySettings(std::optional<bool> showProductsValue, std::optional<bool> showTablesValue,
                                                  std::optional<bool> showServiceStaffValue);
    QCoro::Task<void> loadPosShortcuts();
    // The normal form of a shortcut text: upper case, "CONTROL" as "CTRL" and the other key
    // names of the table, no blanks, "++" as "+", a lone "+" as "PLUS" and "-" as "MINUS".
    static std::optional<QString> normalizeShortcutString(const std::optional<QString> &text);
    // The action of a key text, or none.
    std::optional<QString> resolveShortcutAction(const QString &text) const;
    Q_INVOKABLE QString shortcutActionFor(const QString &text) const { return resolveShortcutAction(text).value_or(QString()); }
    // A shortcut changed and the whole table sent: `apply` once the server's table is in,
    // `refused` when the table stays as it was, `told` when the answer did not say (the table
    // then shows what the server holds).
    QCoro::Task<setting_change::Next> updateSingleShortcut(QString actionKey, bool isEnabled, std::optional<QString> shortcut);
    QCoro::Task<setting_change::Next> savePosShortcuts(QList<PosShortcutModel> shortcuts);
    // The app bar's refresh of everything.
    QCoro::Task<void> refreshAllData();
    Q_INVOKABLE void refreshAll() { refreshAllData(); }

Q_SIGNALS:
    void isLoadingLocationsChanged();
    void locationIdChanged();
    void cashRegisterChanged();
    void isCashRegisterOpenChanged();
    void statusRequestChanged();
    void isRegisterStatusCheckedChanged();
    void showProductsChanged();
    void showTablesChanged();
    void showServiceStaffChanged();
    void visibilityStatusChanged();
    void shortcutsStatusChanged();

private:
    void loadLocalRegisterState();
    void initializeLocationId();
    void setStatusRequest(StatusRequest status);
    void setRegisterOpen(bool open);
    void setCashRegister(std::optional<PosCashRegisterModel> record);
    void setRegisterStatusChecked(bool checked);
    void storeRegisterOpen(bool open);
    // The three flags from a settings reply; throws when `data` or `visibility` is present
    // and not an object.
    void applyVisibility(const kit::Json &reply);
    void rebuildShortcutMap();
    QCoro::Task<void> loadAfterRegisterOpen();

    kit::Container &m_container;
    PosCashRegisterRepository m_cashRegisterRepository;
    PosLocationRepository m_locationRepository;
    PosShortcutRepository m_shortcutRepository;

    PosLocationListModel m_locations;
    bool m_isLoadingLocations = false;
    qint64 m_locationId = 1;
    std::optional<PosCashRegisterModel> m_cashRegister;
    bool m_isCashRegisterOpen = false;
    StatusRequest m_statusRequest = StatusRequest::none;
    bool m_isRegisterStatusChecked = false;
    bool m_showProducts = true;
    bool m_showTables = true;
    bool m_showServiceStaff = true;
    StatusRequest m_visibilityStatus = StatusRequest::none;
    PosShortcutListModel m_posShortcuts;
    QHash<QString, QString> m_shortcutMap;
    StatusRequest m_shortcutsStatus = StatusRequest::none;
};
