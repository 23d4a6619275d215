/*
 * Fetches the business locations and reads them one at a time, so a refused entry costs only
 * itself. A request failure is passed on as it came; a reply that fails the standard test, or
 * whose list has the wrong type, becomes a plain failure with a log line.
 */
#include "app/data/datasource/remote/pos/pos_location_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {
Q_LOGGING_CATEGORY(lcLocationRemote, "qalvorin.pos.location_remote")
}

QCoro::Task<Result<QList<BusinessLocation>>> PosLocationRemoteDataSource::getLocations() const
{
    KIT_LOG(lcLocationRemote, QStringLiteral("🔌 DATA SOURCE: Calling PosApiService.getLocations"));
    const JsonResult result = co_await PosApiService::getLocations();
    if (result.isFailure())
        co_return result.failureSide();
    const kit::Json &reply = result.value();
    if (!passes(reply)) {
        KIT_LOG(lcLocationRemote, QStringLiteral("❌ DATA SOURCE ERROR: Invalid response structure or failure status"),
                QStringLiteral("Response: ") + kit::dumpJsonText(reply));
        co_return fail(StatusRequest::failure);
    }
    try {
        const kit::Json *list = pageList(reply["data"]);
        // `{"data": {"data": "x"}}` is an error, because a page was announced without a list. With
        // no list found at all, as for `{"data": {}}`, the pointer is null and the result is
        // empty.
        if (list && !list->is_array())
            throw ReadError("expected a list but got " + std::string(list->type_name()));
        // A location the reader refuses (an id out of range, say) is left out; the others stay.
        QList<BusinessLocation> locations;
        // The elements go to the reader without a map check, so it alone decides what is skipped.
        // A reply whose entries are all refused still succeeds, with an empty list.
        for (const kit::Json &element : list ? *list : kit::Json::array()) {
            QString error;
            if (std::optional<BusinessLocation> location = BusinessLocation::fromJson(element, &error))
                locations << std::move(*location);
            else
                KIT_LOG(lcLocationRemote, QStringLiteral("⚠️ DATA SOURCE: location skipped: ") + error);
        }
        KIT_LOG(lcLocationRemote, QStringLiteral("✅ DATA SOURCE SUCCESS: Found %1 locations").arg(locations.size()));
        co_return locations;
    } catch (...) {
        KIT_LOG(lcLocationRemote, QStringLiteral("❌ DATA SOURCE ERROR: Exception while parsing locations"), describe(std::current_exception()));
        co_return fail(StatusRequest::failure);
    }
}
