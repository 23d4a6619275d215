/*
 * Return requests go out through PosApiService and come back in one of three ways. Replies that
 * callers read themselves pass through wholeReplyIfCarriedOut, single models are built by read
 * from the reply's data object, and the two list lookups inspect `data` by hand. Those two differ
 * on a missing list: getReturnsList fails, while searchReturnInvoices reports an empty success.
 */
#include "app/data/datasource/remote/pos/pos_return_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {

Q_LOGGING_CATEGORY(lcReturnRemote, "qalvorin.pos.return_remote")

// The whole reply when `status` is "success" or `success` true; a silent failure otherwise.
JsonResult wholeReplyIfCarriedOut(const JsonResult &result)
{
    // A failed request is returned as the same object, so whatever it carries about the failure is
    // kept; only a reply that arrived but reports no success is replaced by a plain failure.
    if (result.isFailure())
        return result;
    if (!passesWithoutData(result.value()))
        return fail(StatusRequest::failure);
    return result;
}

} // namespace

QCoro::Task<Result<PosReturnValidationModel>> PosReturnRemoteDataSource::validateReturn(QString invoiceNo, int locationId) const
{
    const JsonResult result = co_await PosApiService::validateReturn(invoiceNo, locationId);
    // The envelope is tested by read before the lambda runs, and object() is applied to the data
    // before record builds the model from it.
    co_return read<PosReturnValidationModel>(result, {lcReturnRemote, QStringLiteral("Error parsing return validation: "), Test::Standard, true},
                                             [](const kit::Json &data) { return record<PosReturnValidationModel>(object(data)); });
}

QCoro::Task<JsonResult> PosReturnRemoteDataSource::processReturn(PosReturnRequestModel request) const
{
    const JsonResult result = co_await PosApiService::processReturn(request.toJson());
    // A completed request alone is not enough here: the reply must also report success before the
    // caller sees it as a return that was carried out.
    co_return wholeReplyIfCarriedOut(result);
}

QCoro::Task<Result<QList<PosReturnValidationModel>>> PosReturnRemoteDataSource::getReturnsList(int page) const
{
    const JsonResult result = co_await PosApiService::getReturnsList(page);
    if (result.isFailure())
        co_return result.failureSide();
    const kit::Json &reply = result.value();
    // The pointer marks which of two shapes was found: {"data": [...]} or the paged {"data":
    // {"data": [...]}}. It points into `result`, which lives in the coroutine until the models
    // have been built, so the list is not copied.
    const kit::Json *list = nullptr;
    if (reply.contains("data")) {
        const kit::Json &data = reply["data"];
        if (data.is_array())
            list = &data;
        else if (data.is_object() && data.contains("data") && data["data"].is_array())
            list = &data["data"];
    }
    // Null means neither shape matched. An empty page still sets the pointer and succeeds with no
    // entries, so callers can tell "no returns" from an unusable reply.
    if (!list)
        co_return fail(StatusRequest::failure);
    co_return guarded<QList<PosReturnValidationModel>>(lcReturnRemote, QStringLiteral("Error parsing returns list: "),
                                                       [&] { return records<PosReturnValidationModel>(*list); });
}

QCoro::Task<JsonResult> PosReturnRemoteDataSource::getReturnDetails(int returnId) const
{
    const JsonResult result = co_await PosApiService::getReturnDetails(returnId);
    co_return wholeReplyIfCarriedOut(result);
}

QCoro::Task<JsonResult> PosReturnRemoteDataSource::getDirectReturnCreateData() const
{
    const JsonResult result = co_await PosApiService::getDirectReturnCreateData();
    co_return wholeReplyIfCarriedOut(result);
}

QCoro::Task<Result<PosReturnLineModel>> PosReturnRemoteDataSource::getDirectReturnProductRow(int locationId, int variationId) const
{
    const JsonResult result = co_await PosApiService::getDirectReturnProductRow(locationId, variationId);
    co_return read<PosReturnLineModel>(result, {lcReturnRemote, QStringLiteral("Error parsing direct return product row: "), Test::Standard, true},
                                       [](const kit::Json &data) { return record<PosReturnLineModel>(object(data)); });
}

QCoro::Task<Result<QList<kit::Json>>> PosReturnRemoteDataSource::searchReturnInvoices(int locationId, QString term) const
{
    const JsonResult result = co_await PosApiService::searchReturnInvoices(locationId, term);
    if (result.isFailure())
        co_return result.failureSide();
    co_return guarded<QList<kit::Json>>(lcReturnRemote, QStringLiteral("Error parsing search return invoices: "), [&] {
        const kit::Json &reply = result.value();
        // No match is a normal answer to a search, so an absent or null `data` gives an empty list
        // instead of a failure. No success flag is looked at here.
        if (!reply.contains("data") || reply["data"].is_null())
            return QList<kit::Json>();
        return readList<kit::Json>(reply["data"], [](const kit::Json &item) { return item; });
    });
}
