/*
 * Loads a location's payment options as a raw map and posts a payment for a sale, both read
 * through the standard envelope test.
 */
#include "app/data/datasource/remote/pos/pos_payment_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {
Q_LOGGING_CATEGORY(lcPaymentRemote, "qalvorin.pos.payment_remote")
}

QCoro::Task<JsonResult> PosPaymentRemoteDataSource::getPaymentOptions(int locationId) const
{
    const JsonResult result = co_await PosApiService::getPaymentOptions(locationId);
    Reading how{lcPaymentRemote, QStringLiteral("Error parsing payment options: ")};
    how.invalidPrefix = QStringLiteral("Invalid payment options response structure: ");
    // The map is handed on undecoded; a `data` that is a list or plain value is a reading error.
    co_return read<kit::Json>(result, how, [](const kit::Json &data) { return object(data); });
}

QCoro::Task<Result<PosPaymentModel>> PosPaymentRemoteDataSource::createPayment(kit::Json body, int saleId) const
{
    const JsonResult result = co_await PosApiService::createPayment(std::move(body), saleId);
    // `changing` matters here: if the server reports success but the payment cannot be read, a
    // plain failure would suggest that nothing was booked and invite a second payment.
    co_return read<PosPaymentModel>(result, {.channel = lcPaymentRemote, .parseError = QStringLiteral("Error parsing created payment: "), .changing = true},
                                    [](const kit::Json &data) { return record<PosPaymentModel>(object(data)); });
}
