/*
 * Fetches waiters and tables and turns both replies into lists through one shared template. A
 * reply passes through the failure status, the envelope check and the search for the array before
 * its rows are read into models. Log lines mark these stages, with the operation and record names
 * supplied by the caller.
 */
#include "app/data/repositories/pos/pos_restaurant_repository.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"

using namespace PosEnvelope;

namespace {

Q_LOGGING_CATEGORY(lcRestaurantRepository, "qalvorin.pos.restaurant_repository")


// `operation` names the call ("getWaiters"), `what` the records ("waiters").
template <class T>
Result<QList<T>> readRestaurantList(const JsonResult &result, const QString &operation, const QString &what)
{
    // A failed request keeps its own status; the checks below use the general failure.
    if (result.isFailure()) {
        KIT_LOG(lcRestaurantRepository, QStringLiteral("❌ RESTAURANT REPO: ") + operation + QStringLiteral(" failed with status: ") + statusName(result.failure()));
        return result.failureSide();
    }
    const kit::Json &reply = result.value();
    KIT_LOG(lcRestaurantRepository, QStringLiteral("📦 RESTAURANT REPO: ") + operation + QStringLiteral(" raw data: ") + kit::dumpJsonText(reply));
    if (!passes(reply)) {
        // The extra line is written for tables only; waiters get the same failure without it.
        if (what == QLatin1String("tables"))
            KIT_LOG(lcRestaurantRepository, QStringLiteral("⚠️ RESTAURANT REPO: getTables response status is not success or data is null"),
                    QStringLiteral("Status: ") + fieldText(reply, "status") + QStringLiteral(", Success: ") + fieldText(reply, "success")
                        + QStringLiteral(", HasData: ") + flagText(hasData(reply)));
        return fail(StatusRequest::failure);
    }
    // A const lookup cannot add a missing key, so it belongs after the envelope check.
    const kit::Json &data = reply["data"];
    // Points into the reply instead of copying it, which holds because the caller keeps the result
    // until this function returns.
    const kit::Json *list = nullptr;
    // Two shapes are accepted: {"data": [...]} and the nested {"data": {"data": [...]}}. An empty
    // array is a valid list in both.
    if (data.is_array())
        list = &data;
    else if (data.is_object() && data.contains("data") && data["data"].is_array())
        list = &data["data"];
    if (!list) {
        KIT_LOG(lcRestaurantRepository, QStringLiteral("⚠️ RESTAURANT REPO: Unexpected data structure for ") + what,
                QStringLiteral("Data type: ") + kit::jsonTypeName(data));
        return fail(StatusRequest::failure);
    }
    KIT_LOG(lcRestaurantRepository, QStringLiteral("✅ RESTAURANT REPO: Successfully parsed %1 ").arg(list->size()) + what);
    // Rows are read inside the guard with serverException as the status for an error, which sets a
    // bad row apart from a wrong overall shape.
    return guarded<QList<T>>(lcRestaurantRepository, QStringLiteral("💥 RESTAURANT REPO: Error parsing ") + what + QStringLiteral(": "),
                             [&] { return records<T>(*list); }, StatusRequest::serverException);
}

} // namespace

QCoro::Task<Result<QList<PosWaiterModel>>> PosRestaurantRepository::getWaiters() const
{
    const JsonResult result = co_await m_dataSource.getWaiters();
    co_return readRestaurantList<PosWaiterModel>(result, QStringLiteral("getWaiters"), QStringLiteral("waiters"));
}

QCoro::Task<Result<QList<PosTableModel>>> PosRestaurantRepository::getTables(int locationId) const
{
    // The location only shapes the request; the reply is not checked against it.
    const JsonResult result = co_await m_dataSource.getTables(locationId);
    co_return readRestaurantList<PosTableModel>(result, QStringLiteral("getTables"), QStringLiteral("tables"));
}
