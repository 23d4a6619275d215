/*
 * Sales are created, listed, read and deleted through PosApiService, with the envelope helpers
 * turning replies into models. Creating and deleting have result types of their own because their
 * failures carry a text, while the other calls use the plain Result. Deleting also keeps apart a
 * refusal, where the server answered, and a lost answer, after which the sale may or may not
 * exist.
 */
#include "app/data/datasource/remote/pos/pos_sale_remote_datasource.h"

#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {
Q_LOGGING_CATEGORY(lcSaleRemote, "qalvorin.pos.sale_remote")
}

QCoro::Task<MessageResult<PosSaleModel>> PosSaleRemoteDataSource::createSale(kit::Json body) const
{
    // `body` is the coroutine's own copy and is not used again, so it can be moved into the
    // request.
    const JsonResult result = co_await PosApiService::createSale(std::move(body));
    co_return readWithMessage<PosSaleModel>(result, {QStringLiteral("message"), QStringLiteral("msg"), QStringLiteral("error")}, false,
                                            [](const kit::Json &data) { return record<PosSaleModel>(object(data)); });
}

QCoro::Task<Result<QList<PosSaleModel>>> PosSaleRemoteDataSource::getSalesList(int locationId, int page, int perPage,
                                                                               std::optional<QString> status,
                                                                               std::optional<QString> paymentStatus,
                                                                               std::optional<QString> startDate,
                                                                               std::optional<QString> endDate) const
{
    const JsonResult result =
        co_await PosApiService::getSalesList(locationId, page, perPage, status, paymentStatus, startDate, endDate);
    co_return read<QList<PosSaleModel>>(result, {lcSaleRemote, QStringLiteral("Error parsing sales: ")}, [](const kit::Json &data) {
        // The envelope's data is either the list itself or a page object with the list one level
        // deeper: [a, b] and {"data": [a, b]} both give two sales.
        const bool paged = data.is_object() && data.contains("data");
        return records<PosSaleModel>(paged ? data["data"] : data);
    });
}

QCoro::Task<Result<PosSaleModel>> PosSaleRemoteDataSource::getSaleDetails(int saleId) const
{
    const JsonResult result = co_await PosApiService::getSaleDetails(saleId);
    co_return read<PosSaleModel>(result, {lcSaleRemote, QStringLiteral("Error parsing sale: ")},
                                 [](const kit::Json &data) { return record<PosSaleModel>(object(data)); });
}

QCoro::Task<SaleDeletion> PosSaleRemoteDataSource::deleteSale(int saleId) const
{
    const QString fallback = QStringLiteral("failed_to_delete_sale");
    const JsonResult result = co_await PosApiService::deleteSale(saleId);
    // Whether the outcome is unknown is copied from the request, since SaleDeletion is all the
    // caller receives; without it a lost answer would look like a plain failure.
    if (result.isFailure()) {
        // Named before it is returned: GCC loses a braced temporary in a co_return.
        const SaleDeletion failed{result.failure(), fallback, result.outcomeUnknown()};
        co_return failed;
    }
    const kit::Json &reply = result.value();
    // A 400 or 422 answer arrives as a reply too: only an explicit success means the sale is gone.
    if (passesWithoutData(reply)) {
        // The default members already describe success: status success, empty message, not
        // unanswered.
        const SaleDeletion done;
        co_return done;
    }
    // Only a string `message` is used, as get<std::string> on another type would throw outside any
    // guard. Trimming makes a message of blanks count as empty, so the fallback replaces it.
    QString message;
    if (reply.contains("message") && reply["message"].is_string())
        message = QString::fromStdString(reply["message"].get<std::string>()).trimmed();
    // `unanswered` keeps its default false because the server did reply, so outcomeUnknown() is
    // false for a refusal.
    const SaleDeletion refused{StatusRequest::failure, message.isEmpty() ? fallback : message};
    co_return refused;
}

QCoro::Task<JsonResult> PosSaleRemoteDataSource::getReceipt(int saleId) const
{
    const JsonResult result = co_await PosApiService::getReceipt(saleId);
    if (result.isFailure())
        co_return result;
    co_return guarded<kit::Json>(lcSaleRemote, QStringLiteral("Error parsing receipt: "), [&] {
        const kit::Json &reply = result.value();
        // The order matters when both keys hold objects: `data` wins, even if it is empty. A key
        // holding a list, text or null is passed over.
        for (const char *key : {"data", "receipt"})
            if (reply.contains(key) && reply[key].is_object())
                return reply[key];
        return reply;
    });
}
