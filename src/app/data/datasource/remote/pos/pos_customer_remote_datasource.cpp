/*
 * Reads customers from the POS service into models. getCustomers checks the reply step by step,
 * because its list may sit directly in `data` or inside a page object; the default and the created
 * customer are single records and go through the shared read helper with their own log texts. A
 * failed request keeps its own status throughout the list reading.
 */
#include "app/data/datasource/remote/pos/pos_customer_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {
Q_LOGGING_CATEGORY(lcCustomerRemote, "qalvorin.pos.customer_remote")
}

QCoro::Task<Result<QList<PosCustomerModel>>> PosCustomerRemoteDataSource::getCustomers(int page, QString search) const
{
    const JsonResult result = co_await PosApiService::getCustomers(page, search);
    // Checked first, since only a successful result has a reply to look at.
    if (result.isFailure())
        co_return result.failureSide();
    const kit::Json &reply = result.value();
    if (!passes(reply)) {
        logInvalid(lcCustomerRemote, reply);
        co_return fail(StatusRequest::failure);
    }
    // The pointer leads into the reply, so `result` must stay alive until the records are built.
    const kit::Json *list = pageList(reply["data"]);
    if (!list || !list->is_array())
        co_return fail(StatusRequest::failure);
    co_return guarded<QList<PosCustomerModel>>(lcCustomerRemote, QStringLiteral("Error parsing customers: "),
                                               [&] { return records<PosCustomerModel>(*list); });
}

QCoro::Task<Result<PosCustomerModel>> PosCustomerRemoteDataSource::getDefaultCustomer() const
{
    const JsonResult result = co_await PosApiService::getDefaultCustomer();
    // Only this reading sets its own prefix for an invalid reply, so the log tells it apart from
    // the other customer calls.
    Reading how{lcCustomerRemote, QStringLiteral("Error parsing default customer: ")};
    how.invalidPrefix = QStringLiteral("Invalid response structure for default customer: ");
    co_return read<PosCustomerModel>(result, how, [](const kit::Json &data) { return record<PosCustomerModel>(object(data)); });
}

QCoro::Task<Result<PosCustomerModel>> PosCustomerRemoteDataSource::createCustomer(kit::Json body) const
{
    const JsonResult result = co_await PosApiService::createCustomer(std::move(body));
    // `changing` marks this as a call that alters data on the server, which the two reading calls
    // leave unset.
    co_return read<PosCustomerModel>(result, {.channel = lcCustomerRemote, .parseError = QStringLiteral("Error parsing created customer: "), .changing = true},
                                     [](const kit::Json &data) { return record<PosCustomerModel>(object(data)); });
}
