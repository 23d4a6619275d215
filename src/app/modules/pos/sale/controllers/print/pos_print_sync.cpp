// The printing part's exchange with the server: the business's printer list and the role
// printers and brand links of the current location at start-up, and the role saves of the
// printer discovery.
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"

#include "app/core/class/saves.h"
#include "app/core/class/setting_change.h"
#include "app/data/models/pos/pos_json.h"
#include "app/modules/pos/sale/controllers/print/pos_print_logic_support.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "services/api/pos_api_service.h"

#include <QPointer>

using namespace print_logic;

namespace {

// A member as text: "" when missing or null, numbers in decimal.
QString memberText(const kit::Json &object, const char *name)
{
    // Presence is checked before the member is indexed, so a missing key is never looked up.
    if (!object.contains(name) || object[name].is_null())
        return {};
    return pos::textForm(object[name]);
}

// The location's printer settings as the server holds them (its `data`, empty when it has
// none); none when they cannot be read.
QCoro::Task<std::optional<kit::Json>> serverPrinterSettings(qint64 locationId)
{
    const JsonResult result = co_await PosApiService::getPrinterSettings(int(locationId));
    // A failed call and a reply that is not an object both end as none, which callers keep apart
    // from "", the answer for a role or brand without a printer.
    if (result.isFailure() || !result.value().is_object())
        co_return std::nullopt;
    const kit::Json &reply = result.value();
    // A missing or null `data` still counts as a successful read: the empty object makes each role
    // read as "" instead of none.
    if (!reply.contains("data") || reply["data"].is_null())
        co_return kit::Json::object();
    if (!reply["data"].is_object())
        co_return std::nullopt;
    co_return reply["data"];
}

} // namespace

// Reads the settings afresh on each call. With `data` holding only kitchen_printer_id 7, the
// kitchen role gives "7" and the cashier role gives "".
QCoro::Task<std::optional<QString>> PosPrintLogic::serverRolePrinter(qint64 locationId, bool cashier)
{
    const std::optional<kit::Json> data = co_await serverPrinterSettings(locationId);
    if (!data)
        co_return std::nullopt;
    co_return memberText(*data, cashier ? "cashier_printer_id" : "kitchen_printer_id");
}

QCoro::Task<std::optional<QString>> PosPrintLogic::serverBrandPrinter(qint64 locationId, qint64 brandId)
{
    const std::optional<kit::Json> data = co_await serverPrinterSettings(locationId);
    if (!data)
        co_return std::nullopt;
    // A missing or null brand_map means no links, so the brand's answer is "". A brand_map of
    // another type, such as an array, counts as unreadable and gives none.
    const kit::Json links = data->contains("brand_map") && !(*data)["brand_map"].is_null() ? (*data)["brand_map"] : kit::Json::object();
    if (!links.is_object())
        co_return std::nullopt;
    co_return BrandPrinterMap::fromJson(links).printerIdForBrand(brandId).value_or(QString());
}

// Replaces the saved printer list with the server's. A failed call returns before the registry is
// written, so the list kept from earlier stays.
QCoro::Task<void> PosPrintLogic::syncPrintersFromServer()
{
    // The object may be destroyed while the call is awaited. The guard is tested right after the
    // await, before any member is used.
    QPointer<PosPrintLogic> self(this);
    const JsonResult result = co_await PosApiService::getPrinters();
    if (!self)
        co_return;
    if (result.isFailure()) {
        say(QStringLiteral("❌ getPrinters failed: ") + statusText(result.failure()));
        co_return;
    }
    const kit::Json &reply = result.value();
    QList<SavedPrinter> printers;
    if (reply.is_object() && reply.contains("data") && reply["data"].is_array())
        for (const kit::Json &element : reply["data"])
            if (element.is_object())
                printers << SavedPrinter::fromApiJson(element);
    if (PosPrinterStorage *registry = storage())
        registry->savePrinters(printers);
    say(QStringLiteral("✅ synced printers: ") + QString::number(printers.size()));
}

// Runs after syncPrintersFromServer, because the role ids are matched against the printers that
// call saved.
QCoro::Task<void> PosPrintLogic::syncPrinterSettingsFromServer(qint64 locationId)
{
    if (locationId == 0)
        co_return;
    QPointer<PosPrintLogic> self(this);
    const JsonResult result = co_await PosApiService::getPrinterSettings(int(locationId));
    if (!self)
        co_return;
    if (result.isFailure()) {
        say(QStringLiteral("❌ printer settings load fail: ") + statusText(result.failure()));
        co_return;
    }
    const kit::Json &reply = result.value();
    // A named object rather than a temporary, since `data` and `links` below may refer to it until
    // the function ends.
    const kit::Json empty = kit::Json::object();
    const kit::Json &data = reply.is_object() && reply.contains("data") && !reply["data"].is_null() ? reply["data"] : empty;
    // A malformed reply is logged and left out; the start-up goes on.
    if (!data.is_object()) {
        say(QStringLiteral("⚠️ printer settings of location=") + QString::number(locationId)
            + QStringLiteral(" ignored: data is not an object"));
        co_return;
    }
    const QString cashier = memberText(data, "cashier_printer_id");
    const QString kitchen = memberText(data, "kitchen_printer_id");
    bool cashierKnown = false;
    bool kitchenKnown = false;
    // A role id is accepted only when a saved printer carries exactly that id. If the server names
    // cashier 7 and kitchen 9 while the list holds 7 and 8, the cashier becomes "7" and the
    // kitchen "".
    for (const SavedPrinter &printer : savedPrinters()) {
        cashierKnown = cashierKnown || (!cashier.isEmpty() && printer.id == cashier);
        kitchenKnown = kitchenKnown || (!kitchen.isEmpty() && printer.id == kitchen);
    }
    setCashierPrinterId(cashierKnown ? cashier : QString());
    setKitchenDefaultPrinterId(kitchenKnown ? kitchen : QString());
    PosPrinterStorage *registry = storage();
    if (registry) {
        // Written from the members just set, so an unknown id also clears the role in the
        // registry, not only on screen.
        registry->setCashierPrinterId(m_cashierPrinterId);
        registry->setKitchenDefaultPrinterId(m_kitchenDefaultPrinterId);
    }

    // The roles are already stored here, so a malformed brand_map costs only the links, and those
    // kept earlier remain. A missing or null one is saved as a map built from an empty object.
    const kit::Json &links = data.contains("brand_map") && !data["brand_map"].is_null() ? data["brand_map"] : empty;
    if (!links.is_object()) {
        say(QStringLiteral("⚠️ brand links of location=") + QString::number(locationId)
            + QStringLiteral(" ignored: brand_map is not an object"));
    } else if (registry) {
        registry->saveBrandPrinterMap(BrandPrinterMap::fromJson(links));
    }
    say(QStringLiteral("✅ synced printer settings for location=") + QString::number(locationId));
}

QCoro::Task<bool> PosPrintLogic::saveCashierPrinterServer(QString id) { return saveRolePrinterServer(std::move(id), true); }

QCoro::Task<bool> PosPrintLogic::saveKitchenPrinterServer(QString id) { return saveRolePrinterServer(std::move(id), false); }

// Sends one role's printer for the stored location and keeps the id locally only after the server
// accepted it, so a refused change leaves the local choice as it was.
QCoro::Task<bool> PosPrintLogic::saveRolePrinterServer(QString id, bool cashier)
{
    const qint64 locationId = PosController::storedLocationId(PosController::kNoLocationId);
    if (locationId == PosController::kNoLocationId) {
        fail(QStringLiteral("error"), QStringLiteral("location_id غير موجود"));
        co_return false;
    }
    QPointer<PosPrintLogic> self(this);
    const std::optional<qint64> parsed = pos::parseInteger(id);
    const std::optional<int> chosen = parsed ? std::optional<int>(int(*parsed)) : std::nullopt;
    // Only the chosen role's argument carries an id; the other stays empty. For id "12" with
    // `cashier` false, cashierId is empty and kitchenId is 12.
    const std::optional<int> cashierId = cashier ? chosen : std::nullopt;
    const std::optional<int> kitchenId = cashier ? std::nullopt : chosen;
    // The area combines the role's setting with the location, which keeps changes of different
    // roles or locations apart.
    const QString area =
        setting_change::areaOf(cashier ? saves::setting::cashierPrinter : saves::setting::kitchenPrinter, QString::number(locationId));
    // The probe pairs the expected id with a way to read what the server holds now.
    // serverRolePrinter is static and the lambda captures plain values, so it works even after
    // this object is gone.
    ChangeProbe<ListedRecords> probe = setting_change::holding(chosen ? QString::number(*chosen) : QString(),
                                                               [locationId, cashier]() { return serverRolePrinter(locationId, cashier); });
    const auto send = [locationId, cashierId, kitchenId]() { return PosApiService::savePrinterSettings(int(locationId), cashierId, kitchenId); };
    const GuardedChange<JsonResult> change = co_await setting_change::send(area, id, std::move(probe), send);
    // Lost, the answer leaves the roles as the server holds them.
    const setting_change::Reread reread = [self, locationId]() {
        return self ? self->syncPrinterSettingsFromServer(locationId) : setting_change::nothingToReread();
    };
    const setting_change::Next next = co_await setting_change::ended(change, area, reread);
    // This outcome ends without a message from here, unlike a refusal, which shows the server's
    // status text.
    if (next == setting_change::Next::told)
        co_return false;
    if (next == setting_change::Next::refused) {
        fail(QStringLiteral("error"), statusText(change.answer.failure()));
        co_return false;
    }
    // The server has taken the change by now, so the result is true even without the object; only
    // the local copy is skipped.
    if (!self)
        co_return true;
    storeRegistryText(cashier ? QStringLiteral("pos_cashier_printer_id") : QStringLiteral("pos_kitchen_default_printer_id"), id);
    co_return true;
}
