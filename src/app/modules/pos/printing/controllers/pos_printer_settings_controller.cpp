/*
 * Keeps the till's receipt and kitchen printers, the cashier, waiter and default kitchen roles,
 * and the links from brands to printers, in memory for the screen and in local storage. Stored
 * values are shown first; the server's printers, then its settings, then the brands follow after
 * the first frame. Adds, role choices and brand links go out through guards that pair the request
 * with a probe, so that a lost answer can be settled by looking at what the server holds. Methods
 * that use members after a wait first check a QPointer to the controller, which may be gone by
 * then.
 */
#include "app/modules/pos/printing/controllers/pos_printer_settings_controller.h"

#include "app/core/printing/print_error.h"
#include "app/core/services/kot_printing_service.h"
#include "app/core/services/my_services.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/left_change.h"
#include "app/core/class/saves.h"
#include "app/core/class/setting_change.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/utils/after_frame.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/property.h"
#include "services/api/pos_api_service.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <algorithm>

namespace {

Q_LOGGING_CATEGORY(lcPrinterSettings, "qalvorin.pos.printer_settings")

// The id read as a whole number; none for text that is not one (the empty id included).
std::optional<int> wholeNumber(const QString &id)
{
    // "12" gives 12, while "12a", an empty text or a number too large for int gives none. An id
    // made by newId holds an underscore, so it gives none too.
    bool ok = false;
    const int value = id.toInt(&ok, 10);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// A member as text; "" when missing or null.
QString memberText(const kit::Json &object, const char *key)
{
    // The tests run from left to right: the key is looked up only in an object, and its value is
    // read only once the key is known to be there.
    if (!object.is_object() || !object.contains(key) || object[key].is_null())
        return {};
    return kit::jsonToText(object[key]);
}


// The printers the server lists; none when they cannot be read.
QCoro::Task<std::optional<QList<SavedPrinter>>> listedPrinters()
{
    // None and an empty list mean different things here: none says the list could not be read, an
    // empty list says the server has no printers. A probe must not take the first for the second.
    const JsonResult result = co_await PosApiService::getPrinters();
    if (result.isFailure() || !result.value().is_object() || !result.value().contains("data") || !result.value()["data"].is_array())
        co_return std::nullopt;
    QList<SavedPrinter> listed;
    for (const kit::Json &element : result.value()["data"])
        if (element.is_object())
            listed << SavedPrinter::fromApiJson(element);
    co_return listed;
}

// A printer's print: its name at its address, made the same way for what is sent and what is listed.
QString printerPrint(const QString &name, const QString &address)
{
    // Writing the pair as a JSON array keeps the border between name and address: "Bar 1" at "0"
    // and "Bar" at "1 0" stay different, which plain joining with a space would not ensure. Quotes
    // inside a name are escaped.
    return kit::dumpJsonText(kit::Json::array({name.toStdString(), address.toStdString()}));
}

// Turns the server's printers into id and print pairs for comparison with an add. An unreadable
// list is passed on as none instead of as no records. toLongLong gives 0 for an id that is not a
// number.
QCoro::Task<std::optional<ListedRecords>> listedPrinterRecords()
{
    const std::optional<QList<SavedPrinter>> printers = co_await listedPrinters();
    if (!printers)
        co_return std::nullopt;
    ListedRecords records;
    for (const SavedPrinter &printer : *printers)
        records << ListedRecord{printer.id.toLongLong(), printerPrint(printer.name, printer.address)};
    co_return records;
}

// The constructor registers the reader under this name and addedPrinterProbe refers to it by the
// same name; the two must stay equal for a printer in doubt to be looked up after a restart.
const QString kPrinters = QStringLiteral("pos-printers");

// How an add ended whose screen was left after Save was pressed: what the outcome says by
// itself, else the server's answer.
void tellLeftAdd(const GuardedChange<JsonResult> &change, const QString &name)
{
    // An add that is neither sent nor on its way leaves no trace on the server, so the log is
    // where that is recorded.
    if (!change.sent && !change.onItsWay())
        KIT_LOG(lcPrinterSettings, QStringLiteral("⚠️ The printers were left before the printer was sent"));
    // The outcome comes first: the answer below is read only when the outcome has not already been
    // told to the user, which also keeps it to one message.
    if (left_change::toldByOutcome(change, left_change::named(QStringLiteral("change_kind_printer"), name)))
        return;
    const JsonResult &result = change.answer;
    if (result.isFailure()) {
        feedback::errorSnackbar(QStringLiteral("error"), statusText(result.failure()));
        return;
    }
    const kit::Json &reply = result.value();
    if (reply.is_object() && reply.contains("success") && reply["success"] == true) {
        feedback::successSnackbar(QStringLiteral("done"), QStringLiteral("created"));
        return;
    }
    const QString message = memberText(reply, "message");
    feedback::errorSnackbar(QStringLiteral("error"), message.isEmpty() ? QStringLiteral("Unknown error") : message);
}
} // namespace

ChangeProbe<ListedRecords> PosPrinterSettingsController::addedPrinterProbe(const QString &name, const QString &address)
{
    return change_probe::added(printerPrint(name, address), ListedReader{kPrinters}, [] { return listedPrinterRecords(); });
}

// The role names are what the views bind to, so renaming one here breaks them. "place" depends on
// the kind: the Windows printer name for a Windows printer, the address for the others.
PosSavedPrinterListModel::PosSavedPrinterListModel(QObject *parent)
    : kit::RecordListModel<SavedPrinter>(
          {
              {"id", [](const SavedPrinter &p) { return QVariant(p.id); }},
              {"name", [](const SavedPrinter &p) { return QVariant(p.name); }},
              {"kind", [](const SavedPrinter &p) { return QVariant(p.displayTypeName()); }},
              {"place", [](const SavedPrinter &p) { return QVariant(p.isWindowsPrinter() ? p.windowsPrinterName() : p.address); }},
              {"isRealNetwork", [](const SavedPrinter &p) { return QVariant(p.isRealNetworkPrinter()); }},
              {"port", [](const SavedPrinter &p) { return QVariant(p.port); }},
              {"paperSize", [](const SavedPrinter &p) { return QVariant(p.paperSize); }},
          },
          parent)
{
}

// The dialog gets newId for a provisional id and hands the finished printer to addPrinter, which
// later swaps that id for the server's. The registered reader captures nothing of the controller,
// so it can run after the controller is gone. The retry uses m_pressed, which is empty until an
// add was made in this run.
PosPrinterSettingsController::PosPrinterSettingsController(kit::Container &container, QObject *parent)
    : QObject(parent),
      m_container(container),
      m_kotService(container.find<KotPrintingService>()),
      m_addPrinterDialog(&PosPrinterSettingsController::newId, [this](SavedPrinter printer) { addPrinter(std::move(printer)); })
{
    // A look at a printer in doubt after a restart reads the printers through this reader.
    listed_readers::add(kPrinters, [](const kit::Json &) -> ListedRecordsRead { return [] { return listedPrinterRecords(); }; });
    // Settled from the notice, the printer last added is added again (nothing after a restart).
    m_notice.setRetry([this]() { return m_pressed ? addPrinter(*m_pressed) : ChangeNotice::nothingToPress(); });
}

PosPrinterSettingsController::~PosPrinterSettingsController() = default;

void PosPrinterSettingsController::onInit()
{
    // Without the services m_storage stays empty, and the code that reads or saves tests it first;
    // the controller then works in memory alone.
    if (MyServices *services = m_container.find<MyServices>())
        m_storage.emplace(services->sharedPreferences());
    m_productController = m_container.find<PosProductController>();
    // The local load runs before the server load is queued, so that the server's values replace
    // the stored ones and not the other way round.
    loadAll();
    runAfterFrame(this, [this] { loadFromServer(); });
}

// The order matters: loadPrinterSettingsFromServer keeps a role only when its printer is in the
// list, so the printers must be loaded first. Run the other way, a role for a printer new to this
// till would be cleared.
QCoro::Task<void> PosPrinterSettingsController::loadFromServer()
{
    QPointer<PosPrinterSettingsController> self(this);
    co_await loadPrintersFromServer();
    if (!self)
        co_return;
    co_await loadPrinterSettingsFromServer();
    if (!self)
        co_return;
    co_await loadBrands();
}

void PosPrinterSettingsController::loadAll()
{
    if (!m_storage)
        return;
    setPrinters(m_storage->loadPrinters());
    setBrandMap(m_storage->loadBrandPrinterMap());
    setCashierPrinterId(m_storage->loadCashierPrinterId());
    setWaiterPrinterId(m_storage->loadWaiterPrinterId());
    setKitchenDefaultPrinterId(m_storage->loadKitchenDefaultPrinterId());
}

// 0 stands for no location, whether the services are missing or nothing is stored. Callers take it
// as a sign to send no settings request.
qint64 PosPrinterSettingsController::locationId() const
{
    MyServices *services = m_container.find<MyServices>();
    return services ? services->sharedPreferences().getInt(QStringLiteral("location_id")).value_or(0) : 0;
}

// ---- observables ---------------------------------------------------------------------------------

void PosPrinterSettingsController::setPrinters(QList<SavedPrinter> printers)
{
    // The signal follows the replacement, so whoever reads the list on printersChanged sees the
    // new one. It is emitted on each call, even when the list is the same.
    m_printers.replace(std::move(printers));
    Q_EMIT printersChanged();
}

void PosPrinterSettingsController::setCashierPrinterId(const QString &id)
{
    kit::assign(this, m_cashierPrinterId, id, &PosPrinterSettingsController::cashierPrinterIdChanged);
}

void PosPrinterSettingsController::setKitchenDefaultPrinterId(const QString &id)
{
    kit::assign(this, m_kitchenDefaultPrinterId, id, &PosPrinterSettingsController::kitchenDefaultPrinterIdChanged);
}

void PosPrinterSettingsController::setBrandMap(BrandPrinterMap map)
{
    m_brandMap = std::move(map);
    Q_EMIT brandMapChanged();
}

void PosPrinterSettingsController::setIsLoadingBrands(bool value)
{
    kit::assign(this, m_isLoadingBrands, value, &PosPrinterSettingsController::isLoadingBrandsChanged);
}

void PosPrinterSettingsController::setBrandsStatus(StatusRequest status)
{
    kit::assign(this, m_brandsStatus, status, &PosPrinterSettingsController::brandsStatusChanged);
}

QVariantList PosPrinterSettingsController::printerOptions() const
{
    QVariantList options;
    for (const SavedPrinter &printer : printers())
        options << QVariantMap{{QStringLiteral("id"), printer.id},
                               {QStringLiteral("label"), printer.name + QStringLiteral(" (") + printer.displayTypeName() + QLatin1Char(')')}};
    return options;
}

QVariantMap PosPrinterSettingsController::brandLinks() const
{
    QVariantMap links;
    // The keys of a QVariantMap are text, so the brand number is converted: brand 7 linked to
    // printer "12" becomes "7" to "12".
    for (const auto &[brandId, printerId] : m_brandMap.map())
        links.insert(QString::number(brandId), printerId);
    return links;
}

QList<PrinterSettingsBrand> PosPrinterSettingsController::brandsForPrinterSettings() const
{
    QList<PrinterSettingsBrand> brands;
    if (!m_productController)
        return brands;
    // Brands with id 0 or a name of nothing but spaces are left out, as neither can be offered for
    // a link.
    for (const PosProductBrand &brand : m_productController->brands())
        if (brand.id != 0 && !brand.name.trimmed().isEmpty())
            brands << PrinterSettingsBrand{brand.id, brand.name};
    // Brands of the same name keep the order the product controller gave them. The comparison goes
    // by character code, so "Zebra" comes before "apple".
    std::stable_sort(brands.begin(), brands.end(),
                     [](const PrinterSettingsBrand &a, const PrinterSettingsBrand &b) { return a.name < b.name; });
    return brands;
}

QVariantList PosPrinterSettingsController::brandsForPrinterSettingsList() const
{
    QVariantList out;
    for (const PrinterSettingsBrand &brand : brandsForPrinterSettings())
        out << QVariantMap{{QStringLiteral("id"), brand.id}, {QStringLiteral("name"), brand.name}};
    return out;
}

// Returns a copy, so the caller may hold it across a wait while the list is replaced by a server
// load. With a repeated id the first entry wins.
std::optional<SavedPrinter> PosPrinterSettingsController::findById(const QString &id) const
{
    for (const SavedPrinter &printer : printers())
        if (printer.id == id)
            return printer;
    return std::nullopt;
}

// Joins the time in milliseconds and a random number from 0 to 999998, for example
// "1700000000000_4821". The random part tells apart ids made within the same millisecond.
QString PosPrinterSettingsController::newId()
{
    return QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_')
           + QString::number(QRandomGenerator::global()->bounded(999999));
}

// ---- server loads --------------------------------------------------------------------------------

QCoro::Task<void> PosPrinterSettingsController::loadPrintersFromServer()
{
    QPointer<PosPrinterSettingsController> self(this);
    const JsonResult result = co_await PosApiService::getPrinters();
    if (!self)
        co_return;
    // A failed request leaves both the shown and the stored printers as they were, so the till
    // goes on with the list it loaded locally.
    if (result.isFailure()) {
        KIT_LOG(lcPrinterSettings, QStringLiteral("❌ getPrinters failed: ") + statusText(result.failure()));
        co_return;
    }
    QList<SavedPrinter> listed;
    const kit::Json &reply = result.value();
    if (reply.is_object() && reply.contains("data") && reply["data"].is_array())
        for (const kit::Json &element : reply["data"])
            if (element.is_object())
                listed << SavedPrinter::fromApiJson(element);
    setPrinters(listed);
    // The stored copy is replaced along with the shown one, so the next start begins with the list
    // the server last gave.
    if (m_storage)
        m_storage->savePrinters(listed);
    KIT_LOG(lcPrinterSettings, QStringLiteral("✅ printers loaded from server: ") + QString::number(listed.size()));
}

QCoro::Task<void> PosPrinterSettingsController::loadPrinterSettingsFromServer()
{
    const qint64 location = locationId();
    if (location == 0)
        co_return;
    QPointer<PosPrinterSettingsController> self(this);
    const JsonResult result = co_await PosApiService::getPrinterSettings(int(location));
    if (!self)
        co_return;
    if (result.isFailure()) {
        KIT_LOG(lcPrinterSettings, QStringLiteral("❌ printer settings load fail: ") + statusText(result.failure()));
        co_return;
    }
    const kit::Json &reply = result.value();
    kit::Json data = kit::Json::object();
    // Missing or null data counts as an empty object, that is, a location without settings: roles
    // and links are then cleared below. Data of another type ends the load before anything is
    // changed.
    if (reply.is_object() && reply.contains("data") && !reply["data"].is_null()) {
        if (!reply["data"].is_object()) {
            KIT_LOG(lcPrinterSettings, QStringLiteral("❌ printer settings reply: data is not an object"));
            co_return;
        }
        data = reply["data"];
    }
    // A role may only point to a listed printer. If the server names printer 12 and the list holds
    // 3 and 5, the role becomes empty. The empty id is ruled out first, so it can never match an
    // entry.
    const auto listedOrEmpty = [this](const QString &id) { return !id.isEmpty() && findById(id) ? id : QString(); };
    setCashierPrinterId(listedOrEmpty(memberText(data, "cashier_printer_id")));
    setKitchenDefaultPrinterId(listedOrEmpty(memberText(data, "kitchen_printer_id")));
    // The members are stored, not the ids from the reply, so storage gets the roles after the
    // check against the list.
    if (m_storage) {
        m_storage->setCashierPrinterId(m_cashierPrinterId);
        m_storage->setKitchenDefaultPrinterId(m_kitchenDefaultPrinterId);
    }
    // A missing or null brand_map becomes an empty object and clears the links, while one of
    // another type is only logged and leaves the present links in place.
    const kit::Json links = data.contains("brand_map") && !data["brand_map"].is_null() ? data["brand_map"] : kit::Json::object();
    if (links.is_object())
        setBrandMap(BrandPrinterMap::fromJson(links));
    else
        KIT_LOG(lcPrinterSettings, QStringLiteral("⚠️ printer settings reply: brand_map is not an object"));
    KIT_LOG(lcPrinterSettings, QStringLiteral("✅ printer settings loaded from server"));
}

QCoro::Task<void> PosPrinterSettingsController::loadBrands()
{
    QPointer<PosPrinterSettingsController> self(this);
    setIsLoadingBrands(true);
    setBrandsStatus(StatusRequest::loading);
    // The exception ends here and becomes a status, so callers that wait for loadBrands need no
    // handler of their own for a failed brand load.
    try {
        // Brands the product controller already holds are used as they are; the request is made
        // only when it has none. Without a product controller the load ends as a success with
        // nothing to show.
        if (m_productController && m_productController->brands().isEmpty())
            co_await m_productController->loadBrands();
        if (self)
            setBrandsStatus(StatusRequest::success);
    } catch (...) {
        KIT_LOG(lcPrinterSettings, QStringLiteral("💥 loadBrands error: ") + kit::describeException(std::current_exception()));
        if (self)
            setBrandsStatus(StatusRequest::serverException);
    }
    // Reached after success and failure alike, so the loading flag does not stay up after an
    // exception. The status is set before it, so a view that reacts to the flag already finds the
    // result.
    if (self)
        setIsLoadingBrands(false);
}

// ---- printers ------------------------------------------------------------------------------------

QCoro::Task<void> PosPrinterSettingsController::addPrinter(SavedPrinter printer)
{
    QPointer<PosPrinterSettingsController> self(this);
    // The body is built before the wait and copied into the send function, so the request does not
    // depend on the controller and can go out after the screen was left.
    const kit::Json body = printer.toApiJson();
    // Kept for the notice's retry, which adds this printer again; the next press overwrites it.
    m_pressed = printer;
    // A printer whose answer was lost is looked for in the server's list: a new one of this
    // name at this address (another till's like it is named for the user to say).
    const ChangeProbe<ListedRecords> probe = addedPrinterProbe(printer.name, printer.address);
    const auto sendPrinter = [body]() { return PosApiService::createPrinter(body); };
    const ChangeKey key(kPrinterAddArea, printer.name);
    // From the press on the add is the printer's, not the screen's: it goes through the guard of
    // its name that outlives the screen, so that leaving while the printers are read before it
    // (or an earlier add in doubt is looked for) sends it all the same, and tells how it ended.
    const GuardedChange<JsonResult> change = co_await lastingChangeGuard(saves::guard::printerAdds).send(key, probe, sendPrinter);
    // With the controller gone neither its list nor its storage may be touched. The name comes
    // from the parameter, which lives in the coroutine itself, and the message is told from there.
    if (!self) {
        tellLeftAdd(change, printer.name);
        co_return;
    }
    if (change.onItsWay())
        co_return;
    if (change.outcome == ChangeOutcome::unknown || change.outcome == ChangeOutcome::foundDone
        || change.outcome == ChangeOutcome::earlierFoundDone) {
        // Never "failed": the printers show what the server holds.
        m_notice.tell(change);
        // Nothing is appended by hand in these cases, since the answer gives no sure id. Reading
        // the whole list again shows the printer if it was made, under its server id and without a
        // duplicate.
        co_await loadPrintersFromServer();
        co_return;
    }
    if (change.refusedAndTold()) // Kept back by the guard, which told why: one refusal, one message.
        co_return;
    const JsonResult &result = change.answer;
    if (result.isFailure()) {
        feedback::errorSnackbar(QStringLiteral("error"), statusText(result.failure()));
        co_return;
    }
    const kit::Json &reply = result.value();
    if (reply.is_object() && reply.contains("success") && reply["success"] == true) {
        const kit::Json data = reply.contains("data") ? reply["data"] : kit::Json();
        if (!data.is_null() && !data.is_object())
            co_return;
        // Missing or null data gives an empty id here as well. Without the server's id the printer
        // could not be matched with roles or links later, so it is not listed.
        const QString id = memberText(data, "id");
        if (id.isEmpty()) {
            feedback::errorSnackbar(QStringLiteral("error"), QStringLiteral("Invalid response id"));
            co_return;
        }
        // The list is read after the wait, so changes made to it meanwhile are kept. The printer
        // enters it under the server's id instead of the one the dialog gave it.
        QList<SavedPrinter> updated = printers();
        updated << printer.copyWith(id);
        setPrinters(updated);
        if (m_storage)
            m_storage->savePrinters(updated);
        feedback::successSnackbar(QStringLiteral("done"), QStringLiteral("created"));
        co_return;
    }
    const QString message = memberText(reply, "message");
    feedback::errorSnackbar(QStringLiteral("error"), message.isEmpty() ? QStringLiteral("Unknown error") : message);
}

// Works on memory and storage alone and sends no request. There is no wait inside, so the
// references to the printer are removed in one go, with no other event in between.
QCoro::Task<void> PosPrinterSettingsController::deletePrinter(QString id)
{
    // Roles and links that name the printer are cleared along with it, so that none is left
    // pointing to an id that findById no longer finds.
    if (m_cashierPrinterId == id)
        setCashierPrinterId(QString());
    if (m_waiterPrinterId == id)
        setWaiterPrinterId(QString());
    if (m_kitchenDefaultPrinterId == id)
        setKitchenDefaultPrinterId(QString());
    // Links are removed from a copy because the loop walks m_brandMap itself; removing from the
    // map being walked could invalidate the iteration. One printer may serve several brands, so
    // the loop does not stop at the first match.
    BrandPrinterMap links = m_brandMap;
    for (const auto &[brandId, printerId] : m_brandMap.map())
        if (printerId == id)
            links.removeBrand(brandId);
    setBrandMap(links);
    QList<SavedPrinter> remaining = printers();
    remaining.removeIf([&id](const SavedPrinter &p) { return p.id == id; });
    setPrinters(remaining);
    // Saved last, once the setters have run, so storage receives the cleared roles and the reduced
    // links together with the shorter list.
    if (m_storage) {
        m_storage->savePrinters(remaining);
        m_storage->setCashierPrinterId(m_cashierPrinterId);
        m_storage->setWaiterPrinterId(m_waiterPrinterId);
        m_storage->setKitchenDefaultPrinterId(m_kitchenDefaultPrinterId);
        m_storage->saveBrandPrinterMap(m_brandMap);
    }
    co_return;
}

QCoro::Task<bool> PosPrinterSettingsController::confirmDeletePrinter(QString id)
{
    // An unknown id ends without a dialog. The copy taken here supplies the name shown in it.
    const std::optional<SavedPrinter> printer = findById(id);
    if (!printer)
        co_return false;
    QPointer<PosPrinterSettingsController> self(this);
    const bool confirmed = co_await feedback::confirmDialog(feedback::translate(QStringLiteral("confirm_delete_printer")), printer->name,
                                                            QStringLiteral("delete"), QStringLiteral("cancel"));
    // The controller can be destroyed while the dialog is open, so self is tested before
    // deletePrinter is called on it. The result is true only after the printer was removed.
    if (!self || !confirmed)
        co_return false;
    co_await deletePrinter(id);
    co_return true;
}

QCoro::Task<void> PosPrinterSettingsController::testPrinterById(QString id)
{
    const std::optional<SavedPrinter> printer = findById(id);
    if (!printer)
        co_return;
    // The service may have been registered after this controller was built, so it is looked up
    // once more before the test is given up.
    if (!m_kotService)
        m_kotService = m_container.find<KotPrintingService>();
    if (!m_kotService)
        throw PrintError(QStringLiteral("KotPrintingService not found"));
    co_await m_kotService->testPrinter(*printer, QStringLiteral("QALVORIN POS TEST"));
}

QCoro::Task<void> PosPrinterSettingsController::testPrint(QString id)
{
    // testPrinterById reports trouble by throwing, and the exceptions are turned into messages
    // here. PrintError is caught first because it carries its own text; the catch-all before it
    // would not compile.
    try {
        co_await testPrinterById(id);
        feedback::successSnackbar(QStringLiteral("done"), QStringLiteral("print_test_sent"));
    } catch (const PrintError &error) {
        feedback::errorSnackbar(QStringLiteral("error"), error.message());
    } catch (...) {
        feedback::errorSnackbar(QStringLiteral("error"), kit::describeException(std::current_exception()));
    }
}

// ---- roles and brand links ------------------------------------------------------------------------

QCoro::Task<void> PosPrinterSettingsController::setCashierPrinter(QString id) { return setRolePrinter(Role::cashier, std::move(id)); }

QCoro::Task<void> PosPrinterSettingsController::setKitchenDefaultPrinter(QString id)
{
    return setRolePrinter(Role::kitchen, std::move(id));
}

QCoro::Task<setting_change::Next> PosPrinterSettingsController::settingEnded(GuardedChange<JsonResult> change, QString area)
{
    // The reread may be asked for after the controller is gone, so it holds the guarded pointer
    // and then reads nothing.
    QPointer<PosPrinterSettingsController> self(this);
    // Lost, the answer leaves the roles and links as the server holds them.
    const setting_change::Reread reread = [self]() { return self ? self->loadPrinterSettingsFromServer() : setting_change::nothingToReread(); };
    const setting_change::Next next = co_await setting_change::ended(change, area, reread);
    // Only the message is given here. Undoing the choice is left to the caller, because a role was
    // already changed on screen while a brand link was not.
    if (next == setting_change::Next::refused)
        feedback::errorSnackbar(QStringLiteral("error"), statusText(change.answer.failure()));
    co_return next;
}

QCoro::Task<void> PosPrinterSettingsController::setRolePrinter(Role role, QString id)
{
    const bool cashier = role == Role::cashier;
    // Changes the shown role and its stored copy together. It captures the bare this pointer, so
    // after a wait it may be called only once self was tested.
    const auto apply = [this, cashier](const QString &value) {
        if (cashier) {
            setCashierPrinterId(value);
            if (m_storage)
                m_storage->setCashierPrinterId(value);
        } else {
            setKitchenDefaultPrinterId(value);
            if (m_storage)
                m_storage->setKitchenDefaultPrinterId(value);
        }
    };
    // Must be read before apply overwrites the member; it is the value to go back to when the
    // choice is not sent or is refused.
    const QString previous = cashier ? m_cashierPrinterId : m_kitchenDefaultPrinterId;
    apply(id);
    const qint64 location = locationId();
    // Without a location the choice stays on this till: shown and stored, but not sent.
    if (location == 0)
        co_return;
    QPointer<PosPrinterSettingsController> self(this);
    const std::optional<int> printerId = wholeNumber(id);
    // Exactly one role is concerned per request. Choosing "12" as cashier gives cashierId 12 and
    // kitchenId none; for the kitchen it is the reverse. An id that is not a whole number leaves
    // both none.
    const std::optional<int> cashierId = cashier ? printerId : std::nullopt;
    const std::optional<int> kitchenId = cashier ? std::nullopt : printerId;
    const QString area =
        setting_change::areaOf(cashier ? saves::setting::cashierPrinter : saves::setting::kitchenPrinter, QString::number(location));
    // The probe asks whether the server holds the chosen printer for this role at this location.
    // It expects the id as text, "12", or an empty text when no printer was sent.
    ChangeProbe<ListedRecords> probe =
        setting_change::holding(printerId ? QString::number(*printerId) : QString(),
                                [location, cashier]() { return PosPrintLogic::serverRolePrinter(location, cashier); });
    const auto send = [location, cashierId, kitchenId]() { return PosApiService::savePrinterSettings(int(location), cashierId, kitchenId); };
    const GuardedChange<JsonResult> change = co_await setting_change::send(area, id, std::move(probe), send);
    if (!self)
        co_return;
    if (change.onItsWay()) { // nothing of this choice was sent: the one on its way stays shown
        apply(previous);
        co_return;
    }
    const setting_change::Next next = co_await settingEnded(change, area);
    // When the outcome was already told, the old role is not put back: the settings may have been
    // reread from the server, and previous would overwrite them.
    if (!self || next == setting_change::Next::told)
        co_return;
    if (next == setting_change::Next::refused) {
        apply(previous);
        co_return;
    }
    feedback::successSnackbar(QStringLiteral("done"), QStringLiteral("saved"));
}

// Unlike a role, a link is shown only after the server accepted it, so there is nothing to put
// back on refusal. An empty printerId means that the brand's link is to be removed.
QCoro::Task<void> PosPrinterSettingsController::setPrinterForBrand(qint64 brandId, QString printerId)
{
    const qint64 location = locationId();
    if (location == 0)
        co_return;
    // A link needs a printer the server knows: an id that reads as a whole number, not 0.
    const bool link = !printerId.isEmpty();
    // Text that is not a number falls back to 0, so "0" and "abc" are both stopped by the test
    // below. The empty id gives 0 as well but passes, as it is a removal.
    const int printer = link ? wholeNumber(printerId).value_or(0) : 0;
    if (link && printer == 0)
        co_return;
    QPointer<PosPrinterSettingsController> self(this);
    // The area names location and brand, for example 3/7 for brand 7 at location 3, so that
    // changes to different brands are kept apart.
    const QString area = setting_change::areaOf(saves::setting::brandPrinter, QString::number(location) + QLatin1Char('/') + QString::number(brandId));
    // For a removal the probe expects an empty text, that is, no printer linked to the brand any
    // more.
    ChangeProbe<ListedRecords> probe = setting_change::holding(
        link ? QString::number(printer) : QString(), [location, brandId]() { return PosPrintLogic::serverBrandPrinter(location, brandId); });
    const auto send = [link, brandId, location, printer]() {
        return link ? PosApiService::setBrandPrinterMap(int(brandId), int(location), printer)
                    : PosApiService::deleteBrandPrinterMap(int(brandId), int(location));
    };
    const GuardedChange<JsonResult> change = co_await setting_change::send(area, QString::number(brandId), std::move(probe), send);
    if (!self)
        co_return;
    const setting_change::Next next = co_await settingEnded(change, area);
    // Only an accepted change goes on. Refused and already told outcomes have had their message,
    // and a reread may have replaced the links.
    if (!self || next != setting_change::Next::apply)
        co_return;
    // The map is copied after the wait, so links changed or reloaded meanwhile are kept and only
    // this brand's entry differs.
    BrandPrinterMap links = m_brandMap;
    if (link)
        links.setPrinterForBrand(brandId, printerId);
    else
        links.removeBrand(brandId);
    setBrandMap(links);
    feedback::successSnackbar(QStringLiteral("done"), link ? QStringLiteral("saved") : QStringLiteral("deleted"));
}
