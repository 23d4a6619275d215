// The printing part's exchange with the server: the business's printer list and the role
// printers and brand links of the current location at start-up, and the role saves of the
// printer discovery.
#include "app/modules/pos/sale/controllers/print/pos_print_logic.h"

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
    if (!object.contains(name) || object[name].is_null())
        return {};
    return pos::textForm(object[name]);
}

} // namespace

QCoro::Task<void> PosPrintLogic::syncPrintersFromServer()
{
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
    for (const SavedPrinter &printer : savedPrinters()) {
        cashierKnown = cashierKnown || (!cashier.isEmpty() && printer.id == cashier);
        kitchenKnown = kitchenKnown || (!kitchen.isEmpty() && printer.id == kitchen);
    }
    setCashierPrinterId(cashierKnown ? cashier : QString());
    setKitchenDefaultPrinterId(kitchenKnown ? kitchen : QString());
    PosPrinterStorage *registry = storage();
    if (registry) {
        registry->setCashierPrinterId(m_cashierPrinterId);
        registry->setKitchenDefaultPrinterId(m_kitchenDefaultPrinterId);
    }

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
    const std::optional<int> cashierId = cashier ? chosen : std::nullopt;
    const std::optional<int> kitchenId = cashier ? std::nullopt : chosen;
    const JsonResult result = co_await PosApiService::savePrinterSettings(int(locationId), cashierId, kitchenId);
    if (result.isFailure()) {
        fail(QStringLiteral("error"), statusText(result.failure()));
        co_return false;
    }
    if (!self)
        co_return true;
    storeRegistryText(cashier ? QStringLiteral("pos_cashier_printer_id") : QStringLiteral("pos_kitchen_default_printer_id"), id);
    co_return true;
}
