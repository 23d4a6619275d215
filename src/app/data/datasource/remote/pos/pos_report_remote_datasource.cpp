/*
 * Each method awaits one PosApiService call, hands a failed request back through failureSide,
 * checks the shape of the reply and then builds models inside guarded, with a text saying which
 * report was being read. The list reports share readDataList, while the sales trend does its own
 * check because it accepts two shapes. Every reader works on references into the awaited result,
 * so that local has to stay alive until the models are built.
 */
#include "app/data/datasource/remote/pos/pos_report_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

#include <algorithm>

using namespace PosEnvelope;

namespace {

Q_LOGGING_CATEGORY(lcReportRemote, "qalvorin.pos.report_remote")

// The `data` list of a report; a silent failure without one.
template <class T, class Read>
Result<QList<T>> readDataList(const JsonResult &result, const QString &parseError, Read read)
{
    // The request's own failure is passed on before value() is touched, so the reply is read only
    // after a successful request.
    if (result.isFailure())
        return result.failureSide();
    const kit::Json &reply = result.value();
    // A missing or non-list `data` ends here without the parse text. An empty list passes and
    // gives a successful, empty result.
    if (!reply.contains("data") || !reply["data"].is_array())
        return fail(StatusRequest::failure);
    return guarded<QList<T>>(lcReportRemote, parseError, [&] { return readList<T>(reply["data"], read); });
}

// A list under `key` of a chart, empty when absent.
const kit::Json &chartList(const kit::Json &chart, const char *key, const kit::Json &empty)
{
    // The result is a reference, either into the chart or to the caller's `empty`, so both must
    // outlive its use; a temporary passed as `empty` would dangle.
    if (!chart.contains(key) || chart[key].is_null())
        return empty;
    if (!chart[key].is_array())
        throw ReadError(std::string(key) + " is not a list");
    return chart[key];
}

} // namespace

QCoro::Task<Result<PosDailySummaryModel>> PosReportRemoteDataSource::getPosDailySummary(int locationId) const
{
    const JsonResult result = co_await PosApiService::getPosDailySummary(locationId);
    if (result.isFailure())
        co_return result.failureSide();
    if (!passesWithoutData(result.value()))
        co_return fail(StatusRequest::failure);
    // The model is read from the top level of the reply, not from a `data` member, which is why
    // the check above does not ask for one.
    co_return guarded<PosDailySummaryModel>(lcReportRemote, QStringLiteral("Error parsing daily summary: "),
                                            [&] { return record<PosDailySummaryModel>(result.value()); });
}

QCoro::Task<Result<QList<PosSalesTrendModel>>> PosReportRemoteDataSource::getPosSalesTrend(int locationId) const
{
    const JsonResult result = co_await PosApiService::getPosSalesTrend(locationId);
    if (result.isFailure())
        co_return result.failureSide();
    const kit::Json &reply = result.value();
    // A default Json is null, neither array nor object, so a reply without `data` falls into the
    // failure below. It is a named local because `data` may refer to it.
    const kit::Json none;
    const kit::Json &data = reply.contains("data") ? reply["data"] : none;
    if (!data.is_array() && !data.is_object())
        co_return fail(StatusRequest::failure);
    co_return guarded<QList<PosSalesTrendModel>>(lcReportRemote, QStringLiteral("Error parsing sales trend: "), [&] {
        if (data.is_array())
            return records<PosSalesTrendModel>(data);
        const kit::Json empty = kit::Json::array();
        const kit::Json &labels = chartList(data, "labels", empty);
        const kit::Json &sales = chartList(data, "sales", empty);
        QList<PosSalesTrendModel> points;
        // The lists are paired by index up to the shorter one: 7 labels with 5 sales give 5
        // points, and a chart lacking either list gives none.
        const std::size_t count = std::min(labels.size(), sales.size());
        for (std::size_t i = 0; i < count; ++i) {
            const kit::Json &total = sales[i];
            // A null total counts as 0.0, but a total sent as text, such as "12.5", throws and
            // gives up the whole trend rather than that one point.
            if (!total.is_null() && !total.is_number())
                throw ReadError("sales[" + std::to_string(i) + "] is not a number");
            points.append(PosSalesTrendModel(kit::jsonToText(labels[i]), total.is_null() ? 0.0 : total.get<double>()));
        }
        return points;
    });
}

QCoro::Task<Result<QList<PosProductPerformanceModel>>> PosReportRemoteDataSource::getPosProductPerformance(int locationId) const
{
    const JsonResult result = co_await PosApiService::getPosProductPerformance(locationId);
    co_return readDataList<PosProductPerformanceModel>(result, QStringLiteral("Error parsing product performance: "),
                                                       [](const kit::Json &e) { return record<PosProductPerformanceModel>(e); });
}

QCoro::Task<Result<QList<kit::Json>>> PosReportRemoteDataSource::getPosRecentTransactions(int locationId) const
{
    const JsonResult result = co_await PosApiService::getPosRecentTransactions(locationId);
    // The reader returns each element by value, so the list holds copies that do not depend on
    // `result` once the coroutine ends.
    co_return readDataList<kit::Json>(result, QStringLiteral("Error parsing recent transactions: "),
                                      [](const kit::Json &e) { return e; });
}
