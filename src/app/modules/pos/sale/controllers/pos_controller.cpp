/*
 * Keeps the cashier screen's context current, starting from the stored register flag and location
 * and then following the server's answers. A register found open leads to a chain of loads through
 * controllers looked up in the container. m_statusRequest is shared by the register check, the
 * locations load and the full refresh, and it also blocks a second check, so the order of those
 * calls matters. Saved settings travel with a probe that prints sent and held values in one form,
 * and they show here only from a server reply. Coroutines test a QPointer after waiting, since the
 * controller may be gone.
 */
#include "app/modules/pos/sale/controllers/pos_controller.h"

#include "app/core/class/saves.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/core/utils/after_frame.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_lookup.h"
#include "app/modules/pos/sale/controllers/pos_product_catalogue.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QPointer>
#include <QRegularExpression>
#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcContext, "qalvorin.pos.context")
const QString kLocationKey = QStringLiteral("location_id");
const QString kRegisterOpenKey = QStringLiteral("is_pos_register_open");

void say(const QString &message) { KIT_LOG(lcContext, message); }
void say(const QString &message, const QString &details) { KIT_LOG(lcContext, message, details); }

// To be called from inside a catch block: std::current_exception() is null when no exception is
// being handled.
QString currentError() { return kit::describeException(std::current_exception()); }

// A table of shortcuts as it is sent, to tell it among what the server holds.
QString shortcutsPrint(const QList<PosShortcutModel> &shortcuts)
{
    // The order of the records counts: the same shortcuts in another order give another text, and
    // so would not compare as equal.
    kit::Json list = kit::Json::array();
    for (const PosShortcutModel &shortcut : shortcuts)
        list.push_back(shortcut.toUpdateJson());
    return kit::dumpJsonText(list);
}

// The table sent; a success whose shortcuts cannot be read does not say what the server made of it.
QCoro::Task<Result<QList<PosShortcutModel>>> sentShortcuts(PosShortcutRepository repository, QList<PosShortcutModel> shortcuts)
{
    try {
        co_return co_await repository.updateShortcuts(std::move(shortcuts));
    } catch (...) {
        say(QStringLiteral("❌ Error reading the saved POS shortcuts: ") + currentError());
        co_return failUnanswered(StatusRequest::serverException);
    }
}

// The table the server holds now; none when it cannot be read.
QCoro::Task<std::optional<QString>> serverShortcuts(PosShortcutRepository repository)
{
    // A failed reply and an exception both end as none, which means "not known". An empty table on
    // the server is a known answer and still gives a text.
    try {
        const Result<QList<PosShortcutModel>> held = co_await repository.getShortcuts();
        if (held.isFailure())
            co_return std::nullopt;
        co_return shortcutsPrint(held.value());
    } catch (...) {
        co_return std::nullopt;
    }
}

// The value under `key` as an object: an empty object when absent or null; anything else
// is an error.
kit::Json objectUnder(const kit::Json &parent, const char *key)
{
    const kit::Json &value = pos::at(parent, key);
    if (value.is_null())
        return kit::Json::object();
    // A wrong type throws instead of passing for an empty object, so that a malformed reply is not
    // taken for one that merely leaves the key out.
    if (!value.is_object())
        throw std::runtime_error(std::string(key) + " is not an object");
    return value;
}

// The switches of a visibility change, by the names the server shows them under, and their values.
using VisibilitySwitches = QList<std::pair<QString, bool>>;

QString visibilityPrint(const VisibilitySwitches &switches)
{
    // Show_products on and show_tables off print as "show_products=on;show_tables=off". The order
    // of the switches is part of the text, so both sides of a comparison must list them in the
    // same order.
    QStringList parts;
    for (const std::pair<QString, bool> &entry : switches)
        parts << entry.first + (entry.second ? QStringLiteral("=on") : QStringLiteral("=off"));
    return parts.join(QLatin1Char(';'));
}

// The three flags of a settings reply; throws when `data` or `visibility` is present and not an object.
kit::Json visibilityOf(const kit::Json &reply) { return objectUnder(objectUnder(reply, "data"), "visibility"); }

// The switches sent; a success whose flags cannot be read does not say what the server made of it.
QCoro::Task<JsonResult> sentVisibility(kit::Json body)
{
    try {
        JsonResult result = co_await PosApiService::updateSettings(std::move(body));
        // Called only for its exception. A reply of the wrong shape is caught here and reported as
        // unanswered, before updatePosVisibilitySettings applies a reply outside any try block.
        if (result.isSuccess())
            visibilityOf(result.value());
        co_return result;
    } catch (...) {
        say(QStringLiteral("❌ POS CONTROLLER: Error reading the saved POS visibility settings: ") + currentError());
        co_return failUnanswered(StatusRequest::serverException);
    }
}

// The switches of `sent` as the server holds them now; none when they cannot be read.
QCoro::Task<std::optional<QString>> serverVisibility(VisibilitySwitches sent)
{
    try {
        const JsonResult held = co_await PosApiService::getSettings();
        if (held.isFailure())
            co_return std::nullopt;
        const kit::Json visibility = visibilityOf(held.value());
        // Walks the switches that were sent, in their order, so the text lines up with the one
        // printed from the request. A switch that was not sent is left out, and its value cannot
        // disturb the comparison.
        VisibilitySwitches now;
        for (const std::pair<QString, bool> &entry : sent)
            now.append(std::make_pair(entry.first, pos::flagTrueOnly(pos::at(visibility, entry.first.toStdString()))));
        co_return visibilityPrint(now);
    } catch (...) {
        co_return std::nullopt;
    }
}

} // namespace

// The strings are the role names under which QML delegates read a location. Renaming one breaks
// the delegates at run time, not at compile time.
PosLocationListModel::PosLocationListModel(QObject *parent)
    : kit::RecordListModel<BusinessLocation>(
          {
              {"locationId", [](const BusinessLocation &l) { return QVariant(l.id); }},
              {"name", [](const BusinessLocation &l) { return QVariant(l.name); }},
          },
          parent)
{
}

PosShortcutListModel::PosShortcutListModel(QObject *parent)
    : kit::RecordListModel<PosShortcutModel>(
          {
              {"actionKey", [](const PosShortcutModel &s) { return QVariant(s.actionKey); }},
              {"label", [](const PosShortcutModel &s) { return QVariant(s.label); }},
              {"labelAr", [](const PosShortcutModel &s) { return kit::variantOf(s.labelAr); }},
              {"description", [](const PosShortcutModel &s) { return kit::variantOf(s.description); }},
              {"shortcut", [](const PosShortcutModel &s) { return kit::variantOf(s.shortcut); }},
              {"defaultShortcut", [](const PosShortcutModel &s) { return kit::variantOf(s.defaultShortcut); }},
              {"isEnabled", [](const PosShortcutModel &s) { return QVariant(s.isEnabled); }},
          },
          parent)
{
}

// Only the repositories are taken from the container here. Other controllers are looked up when a
// load needs them, so they may be registered after this one. The container is held by reference
// and must outlive the controller.
PosController::PosController(kit::Container &container, QObject *parent)
    : QObject(parent)
    , m_container(container)
    , m_cashRegisterRepository(registeredOrDefault<PosCashRegisterRepository>(container))
    , m_locationRepository(registeredOrDefault<PosLocationRepository>(container))
    , m_shortcutRepository(registeredOrDefault<PosShortcutRepository>(container))
{
}

void PosController::onInit()
{
    runAfterFrame(this, [this] { onReady(); });
}

void PosController::onReady()
{
    // The two stored values go in before any request starts, so loadLocations has the saved
    // location to compare with its list and the last known register state stands until the server
    // answers. The tasks of the loads below are not awaited: each runs to its first wait and goes
    // on by itself, so the answers may come in any order.
    loadLocalRegisterState();
    initializeLocationId();
    loadPosVisibilitySettings();
    loadPosShortcuts();
    checkCashRegisterStatus();
}

void PosController::loadLocalRegisterState()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    // This is the state from an earlier run, and closed when there is no store or no value.
    // isRegisterStatusChecked stays false until the server has been asked, which tells a
    // remembered state from a checked one.
    setRegisterOpen(prefs && prefs->getBool(kRegisterOpenKey).value_or(false));
}

void PosController::initializeLocationId()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    // Read for the log lines only; it has no part in choosing the location.
    const QString userType = prefs ? prefs->string(QStringLiteral("user_type")) : QString();
    // storedLocationId returns nothing but ids above 0 or the value passed in, so 0 can only mean
    // that no usable id is stored. In that case the default is used for this run and is not
    // written to the preferences.
    const qint64 stored = storedLocationId(kNoLocationId);
    if (stored == kNoLocationId) {
        kit::assign(this, m_locationId, kDefaultLocationId, &PosController::locationIdChanged);
        say(QStringLiteral("📍 POS CONTROLLER: Using default location_id"), QStringLiteral("LocationId: 1 (default), UserType: ") + userType);
        return;
    }
    kit::assign(this, m_locationId, stored, &PosController::locationIdChanged);
    say(QStringLiteral("📍 POS CONTROLLER: Using saved location_id"),
        QStringLiteral("LocationId: ") + QString::number(stored) + QStringLiteral(", UserType: ") + userType);
}

qint64 PosController::storedLocationId(qint64 whenUnset)
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    const std::optional<qint64> stored = prefs ? prefs->getInt(kLocationKey) : std::nullopt;
    // A stored 7 gives 7; a missing value, 0 or -3 gives `whenUnset`.
    return stored && *stored > 0 ? *stored : whenUnset;
}

void PosController::setStatusRequest(StatusRequest status) { kit::assign(this, m_statusRequest, status, &PosController::statusRequestChanged); }
void PosController::setRegisterOpen(bool open) { kit::assign(this, m_isCashRegisterOpen, open, &PosController::isCashRegisterOpenChanged); }
void PosController::setRegisterStatusChecked(bool checked)
{
    kit::assign(this, m_isRegisterStatusChecked, checked, &PosController::isRegisterStatusCheckedChanged);
}

void PosController::setCashRegister(std::optional<PosCashRegisterModel> record)
{
    // Unlike the setters above, this one signals on each call without comparing the new record
    // with the one held, so listeners also hear of a check that changed nothing.
    m_cashRegister = std::move(record);
    Q_EMIT cashRegisterChanged();
}

void PosController::storeRegisterOpen(bool open)
{
    if (kit::PreferencesStore *prefs = MyServices::preferences())
        prefs->setBool(kRegisterOpenKey, open);
}

void PosController::updateCashRegisterStatus(const std::optional<PosCashRegisterModel> &record)
{
    setCashRegister(record);
    setRegisterOpen(record && record->isOpen);
    // A register opened after start-up (the gate's opening, or one found open by the register
    // screens) needs the locations the start-up check loads only for an open register; while
    // this context's own check runs, that check loads them.
    if (m_isCashRegisterOpen && m_locations.isEmpty() && !m_isLoadingLocations && m_statusRequest != StatusRequest::loading)
        loadLocations();
}

QCoro::Task<void> PosController::checkCashRegisterStatus()
{
    // The status doubles as the guard: while it is loading, a second call returns at once and does
    // not wait for the first. A caller that awaits this must therefore not leave the status at
    // loading beforehand, or the server is not asked.
    if (m_statusRequest == StatusRequest::loading)
        co_return;
    QPointer<PosController> self(this);
    setStatusRequest(StatusRequest::loading);
    setRegisterStatusChecked(false);
    Result<PosCashRegisterModel> result;
    try {
        result = co_await m_cashRegisterRepository.getCashRegisterStatus();
    } catch (...) {
        // The exception may arrive after the controller has been destroyed, so no member may be
        // touched before this test.
        if (!self)
            co_return;
        say(QStringLiteral("Error checking cash register: ") + currentError());
        // The register flag and record stay as they were: an error in asking does not show that
        // the register is closed.
        setStatusRequest(StatusRequest::serverException);
        // "Checked" means that the attempt has ended, not that it succeeded. It is set after the
        // status, so a listener that reacts to it already finds the outcome in statusRequest.
        setRegisterStatusChecked(true);
        co_return;
    }
    if (!self)
        co_return;
    if (result.isFailure()) {
        // Only "failure" means that no register is open for this user; any other status leaves
        // the known state alone.
        if (result.failure() == StatusRequest::failure) {
            setCashRegister(std::nullopt);
            setRegisterOpen(false);
            storeRegisterOpen(false);
        }
        setStatusRequest(result.failure());
        setRegisterStatusChecked(true);
        co_return;
    }
    const bool open = result.value().isOpen;
    setCashRegister(result.value());
    setRegisterOpen(open);
    storeRegisterOpen(open);
    // Started but not awaited, so the check completes without the longer loads. It runs before the
    // status leaves loading on purpose: loadLocations raises m_isLoadingLocations before its first
    // wait, and so updateCashRegisterStatus does not start a second load once the status no longer
    // holds it back.
    if (open)
        loadAfterRegisterOpen();
    setStatusRequest(StatusRequest::success);
    setRegisterStatusChecked(true);
}

QCoro::Task<void> PosController::loadAfterRegisterOpen()
{
    // Each load reports its own failures; a controller that is not registered is skipped.
    QPointer<PosController> self(this);
    co_await loadLocations();
    // m_container is a member, so the controller must be known to be alive before each lookup
    // below. Each lookup is made only after the previous load has ended, because what is
    // registered may have changed during the wait.
    if (!self)
        co_return;
    if (PosProductCatalogue *catalogue = m_container.find<PosProductCatalogue>())
        co_await catalogue->loadProducts();
    if (!self)
        co_return;
    if (PosCustomerController *customers = m_container.find<PosCustomerController>())
        co_await customers->loadCustomers();
    if (!self)
        co_return;
    if (PosDiscountController *discounts = m_container.find<PosDiscountController>())
        co_await discounts->getDiscounts();
}

QCoro::Task<void> PosController::loadLocations()
{
    QPointer<PosController> self(this);
    // Raised before the first wait, since updateCashRegisterStatus relies on it to avoid a second
    // load.
    kit::assign(this, m_isLoadingLocations, true, &PosController::isLoadingLocationsChanged);
    try {
        const Result<QList<BusinessLocation>> result = co_await m_locationRepository.getLocations();
        if (!self)
            co_return;
        if (result.isSuccess()) {
            const QList<BusinessLocation> &list = result.value();
            // The list goes in before the location may change, so whoever reacts to
            // locationIdChanged finds the new locations already in the model.
            m_locations.replace(list);
            if (!list.isEmpty()) {
                bool known = false;
                for (const BusinessLocation &location : list)
                    known = known || location.id == m_locationId;
                // With location 1 current and a list of ids 4 and 9, the first one, 4, becomes
                // current and is stored; with 9 current nothing changes. An id of 0 counts as no
                // location even if the list should contain it.
                if (!known || m_locationId == 0) {
                    say(QStringLiteral("📍 Changing to first available location: ") + QString::number(list.first().id));
                    changeLocation(list.first().id);
                }
            } else {
                feedback::warningSnackbar(QStringLiteral("warning"), QStringLiteral("no_locations_available"));
            }
            // This also replaces the loading status set by refreshAllData, which lets the register
            // check that follows there go ahead.
            setStatusRequest(StatusRequest::success);
        } else {
            const StatusRequest status = result.failure();
            // Other failures raise no message here and are seen through statusRequest alone. The
            // locations already loaded are kept in either case.
            if (status == StatusRequest::failure || status == StatusRequest::serverException)
                feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("failed_to_load_locations"));
            setStatusRequest(status);
        }
    } catch (...) {
        if (!self)
            co_return;
        say(QStringLiteral("❌ Exception in loadLocations: ") + currentError());
        setStatusRequest(StatusRequest::serverException);
    }
    // Success, failure and exception all come down to here; only a destroyed controller leaves
    // earlier. A new early return must lower the flag as well, or updateCashRegisterStatus would
    // take the load to be still running.
    kit::assign(this, m_isLoadingLocations, false, &PosController::isLoadingLocationsChanged);
}

void PosController::changeLocation(qint64 id)
{
    // Choosing the current location again is ignored only once locations are loaded. With an empty
    // list the same id still goes through and is written to the preferences.
    if (id == m_locationId && !m_locations.isEmpty())
        return;
    kit::assign(this, m_locationId, id, &PosController::locationIdChanged);
    kit::PreferencesStore *prefs = MyServices::preferences();
    // The new location is already in force at this point. If it cannot be stored it still holds
    // for this run, and the next start reads whatever the preferences hold then.
    if (!prefs || !prefs->setInt(kLocationKey, id))
        say(QStringLiteral("⚠️ Error saving location_id: ") + QStringLiteral("the preferences store did not take it"));
    say(QStringLiteral("📍 POS CONTROLLER: Location changed and saved"), QStringLiteral("New LocationId: ") + QString::number(id));
}

void PosController::applyVisibility(const kit::Json &reply)
{
    // This is the step that throws on a malformed reply. It comes before the first assignment, so
    // such a reply changes none of the three flags.
    const kit::Json visibility = visibilityOf(reply);
    kit::assign(this, m_showProducts, pos::flagTrueOnly(pos::at(visibility, "show_products")), &PosController::showProductsChanged);
    kit::assign(this, m_showTables, pos::flagTrueOnly(pos::at(visibility, "show_tables")), &PosController::showTablesChanged);
    kit::assign(this, m_showServiceStaff, pos::flagTrueOnly(pos::at(visibility, "show_service_staff")),
                &PosController::showServiceStaffChanged);
}

QCoro::Task<void> PosController::loadPosVisibilitySettings()
{
    QPointer<PosController> self(this);
    kit::assign(this, m_visibilityStatus, StatusRequest::loading, &PosController::visibilityStatusChanged);
    try {
        const JsonResult result = co_await PosApiService::getSettings();
        if (!self)
            co_return;
        // A failed load changes the status only; the flags keep their last values.
        if (result.isFailure()) {
            kit::assign(this, m_visibilityStatus, result.failure(), &PosController::visibilityStatusChanged);
            co_return;
        }
        applyVisibility(result.value());
        kit::assign(this, m_visibilityStatus, StatusRequest::success, &PosController::visibilityStatusChanged);
    } catch (...) {
        if (!self)
            co_return;
        say(QStringLiteral("❌ POS CONTROLLER: Error loading POS visibility settings: ") + currentError());
        kit::assign(this, m_visibilityStatus, StatusRequest::serverException, &PosController::visibilityStatusChanged);
    }
}

QCoro::Task<setting_change::Next> PosController::updatePosVisibilitySettings(std::optional<bool> showProductsValue,
                                                                              std::optional<bool> showTablesValue,
                                                                              std::optional<bool> showServiceStaffValue)
{
    QPointer<PosController> self(this);
    kit::Json body = kit::Json::object();
    VisibilitySwitches switches;
    // A switch without a value is left out of both the body and the probe, which is how a caller
    // changes one switch without stating the others.
    if (showProductsValue) {
        // The request carries this switch under another name and with the opposite sense: showing
        // products is sent as hide_product_suggestion = false. The probe uses show_products, the
        // name under which the settings reply is read, with the value not inverted.
        body["hide_product_suggestion"] = !*showProductsValue;
        switches.append(std::make_pair(QStringLiteral("show_products"), *showProductsValue));
    }
    if (showTablesValue) {
        body["show_tables"] = *showTablesValue;
        switches.append(std::make_pair(QStringLiteral("show_tables"), *showTablesValue));
    }
    if (showServiceStaffValue) {
        body["show_service_staff"] = *showServiceStaffValue;
        switches.append(std::make_pair(QStringLiteral("show_service_staff"), *showServiceStaffValue));
    }
    const QString area = setting_change::areaOf(saves::setting::visibility);
    // The probe and `send` own copies of their data and hold nothing of the controller, so they
    // stay valid if it is destroyed while the change is under way.
    ChangeProbe<ListedRecords> probe = setting_change::holding(visibilityPrint(switches), [switches]() { return serverVisibility(switches); });
    const auto send = [body]() { return sentVisibility(body); };
    const GuardedChange<JsonResult> change = co_await setting_change::send(area, QString(), std::move(probe), send);
    if (!self)
        co_return setting_change::Next::told;
    // Lost, the answer leaves the flags as the server holds them.
    const setting_change::Reread reread = [self]() { return self ? self->loadPosVisibilitySettings() : setting_change::nothingToReread(); };
    const setting_change::Next next = co_await setting_change::ended(change, area, reread);
    // The answer's value is read only on `apply`. With the other outcomes it may hold no reply, so
    // this return must stay ahead of applyVisibility.
    if (!self || next != setting_change::Next::apply)
        co_return next;
    applyVisibility(change.answer.value());
    co_return next;
}

std::optional<QString> PosController::normalizeShortcutString(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString value = text->trimmed().toUpper();
    // Past this test the result is never empty: the text has at least one character that is not a
    // blank, and no later step removes the last one.
    if (value.isEmpty())
        return std::nullopt;
    static const std::pair<const char *, const char *> kNames[] = {
        {"CONTROL", "CTRL"},    {"ESCAPE", "ESC"},       {"RETURN", "ENTER"}, {"NUMPADENTER", "ENTER"},
        {"NUMPADADD", "PLUS"},  {"NUMPADSUBTRACT", "MINUS"}, {"ADD", "PLUS"},     {"SUBTRACT", "MINUS"},
    };
    // Names are replaced as parts of the text, in the order of the table, which is why the text is
    // put in upper case first. The NUMPAD names must precede the shorter ones they contain: were
    // ADD replaced first, NUMPADADD would become NUMPADPLUS instead of PLUS.
    for (const auto &[from, to] : kNames)
        value.replace(QLatin1String(from), QLatin1String(to));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Blanks go before the plus signs are looked at, so "+ +" turns into "++", then "+", and ends
    // as PLUS.
    value.remove(blanks);
    value.replace(QLatin1String("++"), QLatin1String("+"));
    if (value == QLatin1String("+"))
        return QStringLiteral("PLUS");
    if (value == QLatin1String("-"))
        return QStringLiteral("MINUS");
    return value;
}

std::optional<QString> PosController::resolveShortcutAction(const QString &text) const
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    // The typed text takes the same path as the stored shortcuts in rebuildShortcutMap, so
    // "control + s" and a stored "Ctrl+S" both become CTRL+S and meet. Changing the normal form on
    // one side only would break the lookup.
    const std::optional<QString> key = normalizeShortcutString(text);
    if (!key)
        return std::nullopt;
    const auto it = m_shortcutMap.constFind(*key);
    if (it == m_shortcutMap.cend())
        return std::nullopt;
    return *it;
}

void PosController::rebuildShortcutMap()
{
    // The map is derived from m_posShortcuts and must be rebuilt whenever that table is replaced;
    // otherwise keys would go on triggering the old actions.
    m_shortcutMap.clear();
    for (const PosShortcutModel &shortcut : m_posShortcuts.items()) {
        if (!shortcut.isEnabled)
            continue;
        const std::optional<QString> key = normalizeShortcutString(shortcut.shortcut);
        // Two enabled shortcuts with the same normal form share one entry, and the later one in
        // the table wins. A disabled shortcut never gets this far and so cannot displace an
        // enabled one.
        if (key && !key->isEmpty())
            m_shortcutMap.insert(*key, shortcut.actionKey);
    }
}

QCoro::Task<void> PosController::loadPosShortcuts()
{
    QPointer<PosController> self(this);
    kit::assign(this, m_shortcutsStatus, StatusRequest::loading, &PosController::shortcutsStatusChanged);
    try {
        const Result<QList<PosShortcutModel>> result = co_await m_shortcutRepository.getShortcuts();
        if (!self)
            co_return;
        // The table and map from the last good load stay in use, so the keys keep working after a
        // failed reload.
        if (result.isFailure()) {
            kit::assign(this, m_shortcutsStatus, result.failure(), &PosController::shortcutsStatusChanged);
            co_return;
        }
        m_posShortcuts.replace(result.value());
        rebuildShortcutMap();
        kit::assign(this, m_shortcutsStatus, StatusRequest::success, &PosController::shortcutsStatusChanged);
        // A QHash gives its keys in no fixed order; sorting makes the log line comparable between
        // loads.
        QStringList keys = m_shortcutMap.keys();
        keys.sort();
        say(QStringLiteral("⌨️ POS shortcuts loaded: [") + keys.join(QStringLiteral(", ")) + QStringLiteral("]"));
    } catch (...) {
        if (!self)
            co_return;
        say(QStringLiteral("❌ Error loading POS shortcuts: ") + currentError());
        kit::assign(this, m_shortcutsStatus, StatusRequest::serverException, &PosController::shortcutsStatusChanged);
    }
}

QCoro::Task<setting_change::Next> PosController::updateSingleShortcut(QString actionKey, bool isEnabled, std::optional<QString> shortcut)
{
    const std::optional<QString> normal = normalizeShortcutString(shortcut);
    // The change is made on a copy, so the table on screen and the key map stay as they are until
    // the server's answer is in. An action key that is not found leaves the copy unchanged, and it
    // is sent all the same.
    QList<PosShortcutModel> list = m_posShortcuts.items();
    for (PosShortcutModel &record : list) {
        if (record.actionKey == actionKey)
            record = record.copyWith(isEnabled, normal);
    }
    // No member is used after this wait, so no test for a destroyed controller is needed here;
    // savePosShortcuts makes its own.
    co_return co_await savePosShortcuts(std::move(list));
}

QCoro::Task<setting_change::Next> PosController::savePosShortcuts(QList<PosShortcutModel> shortcuts)
{
    QPointer<PosController> self(this);
    kit::assign(this, m_shortcutsStatus, StatusRequest::loading, &PosController::shortcutsStatusChanged);
    const QString area = setting_change::areaOf(saves::setting::shortcuts);
    // The whole table is printed, so the comparison covers each record sent and not just the one
    // that was edited. The repository is captured as a copy, which keeps the probe and `send`
    // independent of the controller's lifetime.
    ChangeProbe<ListedRecords> probe =
        setting_change::holding(shortcutsPrint(shortcuts), [repository = m_shortcutRepository]() { return serverShortcuts(repository); });
    const auto send = [repository = m_shortcutRepository, shortcuts]() { return sentShortcuts(repository, shortcuts); };
    const GuardedChange<Result<QList<PosShortcutModel>>> change = co_await setting_change::send(area, QString(), std::move(probe), send);
    if (!self)
        co_return setting_change::Next::told;
    // Lost, the answer leaves the table as the server holds it.
    const setting_change::Reread reread = [self]() { return self ? self->loadPosShortcuts() : setting_change::nothingToReread(); };
    const setting_change::Next next = co_await setting_change::ended(change, area, reread);
    if (!self)
        co_return next;
    const Result<QList<PosShortcutModel>> &result = change.answer;
    // The loading status set at the start has to be ended on each outcome. A refusal puts its
    // failure here and `apply` sets success below; after a lost answer it is loadPosShortcuts, run
    // as the reread, that settles it.
    if (next == setting_change::Next::refused)
        kit::assign(this, m_shortcutsStatus, result.failure(), &PosController::shortcutsStatusChanged);
    if (next != setting_change::Next::apply)
        co_return next;
    // What goes in is the table from the server's reply, not the one sent, and the key map is
    // rebuilt from it right away.
    m_posShortcuts.replace(result.value());
    rebuildShortcutMap();
    kit::assign(this, m_shortcutsStatus, StatusRequest::success, &PosController::shortcutsStatusChanged);
    co_return next;
}

QCoro::Task<void> PosController::refreshAllData()
{
    QPointer<PosController> self(this);
    setStatusRequest(StatusRequest::loading);
    say(QStringLiteral("🔄 POS CONTROLLER: Strategic global refresh started"));
    try {
        // Awaited first because the flags it brings decide further down whether featured products
        // and restaurant data are loaded.
        co_await loadPosVisibilitySettings();
        if (!self)
            co_return;
        co_await loadLocations();
        if (!self)
            co_return;
        // Must come after loadLocations, which has replaced the loading status set above. Asked
        // while the status is still loading, checkCashRegisterStatus would return at once and the
        // branch below would go by the old register state.
        co_await refreshCashRegisterStatus();
        if (!self)
            co_return;
        if (m_isCashRegisterOpen) {
            if (PosProductCatalogue *catalogue = m_container.find<PosProductCatalogue>()) {
                co_await catalogue->loadProducts();
                if (!self)
                    co_return;
                // The catalogue is looked up again because the wait may have outlived it; `self`
                // vouches only for this controller, not for pointers obtained before the wait.
                if (m_showProducts) {
                    if (PosProductCatalogue *again = m_container.find<PosProductCatalogue>())
                        co_await again->loadFeaturedProducts();
                }
            }
            if (!self)
                co_return;
            if (PosCustomerController *customers = m_container.find<PosCustomerController>()) {
                co_await customers->loadCustomers();
                if (!self)
                    co_return;
                if (PosCustomerController *again = m_container.find<PosCustomerController>())
                    co_await again->loadDefaultCustomer();
            }
            if (!self)
                co_return;
            if (PosDiscountController *discounts = m_container.find<PosDiscountController>())
                co_await discounts->getDiscounts();
            if (!self)
                co_return;
            if (PosRestaurantController *restaurant = m_container.find<PosRestaurantController>()) {
                // One of the two switches is enough to load the restaurant data. With both off
                // nothing is requested, and the selection is dropped along with the lists so that
                // no choice made earlier outlives them.
                if (!m_showTables && !m_showServiceStaff) {
                    restaurant->clearSelection();
                    restaurant->emptyLists();
                } else {
                    co_await restaurant->loadData();
                }
            }
            if (!self)
                co_return;
        }
        setStatusRequest(StatusRequest::success);
        feedback::successSnackbar(QStringLiteral("success"), QStringLiteral("data_refreshed_successfully"));
    } catch (...) {
        if (!self)
            co_return;
        // The visibility, location and register loads catch the errors of their own requests, so
        // an exception that reaches this point comes mainly from the other controllers' loads. The
        // steps after the one that threw are skipped.
        say(QStringLiteral("❌ POS CONTROLLER: Global refresh failed: ") + currentError());
        setStatusRequest(StatusRequest::serverException);
    }
}
