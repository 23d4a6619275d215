/*
 * Loads the data of the product form and forwards its saves and checks to the API service. The two
 * loads decode the reply into a record through `readLoad`; the other calls return the raw result,
 * so their caller has to judge whether the server agreed.
 */
#include "app/data/datasource/remote/pos/pos_product_management_remote_datasource.h"

#include "app/data/datasource/remote/pos/pos_envelope.h"
#include "services/api/pos_api_service.h"

using namespace PosEnvelope;

namespace {

Q_LOGGING_CATEGORY(lcProductManagementRemote, "qalvorin.pos.product_management_remote")

// The map a load reads: the reply's `data` when that is a map, else the reply itself.
const kit::Json &extractData(const kit::Json &reply)
{
    // The result refers into `reply`, which must outlive it. A `data` that is null or a list is
    // passed over, and the whole reply is read.
    return reply.contains("data") && reply["data"].is_object() ? reply["data"] : reply;
}

template <class T>
Result<T> readLoad(const JsonResult &result, const QString &parseError)
{
    if (result.isFailure())
        return result.failureSide();
    // No success flag is tested: the record's reader decides, and its refusal is logged and
    // becomes a failure.
    return guarded<T>(lcProductManagementRemote, parseError, [&] { return record<T>(extractData(result.value())); });
}

} // namespace

QCoro::Task<Result<PosProductFormData>> PosProductManagementRemoteDataSource::getFormData() const
{
    const JsonResult result = co_await PosApiService::getProductManagementFormData();
    co_return readLoad<PosProductFormData>(result, QStringLiteral("getFormData parse error: "));
}

QCoro::Task<Result<PosProductEditData>> PosProductManagementRemoteDataSource::getEditData(int productId) const
{
    const JsonResult result = co_await PosApiService::getProductManagementEditData(productId);
    co_return readLoad<PosProductEditData>(result, QStringLiteral("getEditData parse error: "));
}

QCoro::Task<JsonResult> PosProductManagementRemoteDataSource::createProduct(PosProductSaveRequest request) const
{
    // An answer that refuses the product also arrives as a successful request.
    co_return co_await PosApiService::createPosProduct(request.toCreateJson());
}

QCoro::Task<JsonResult> PosProductManagementRemoteDataSource::updateProduct(int productId, PosProductSaveRequest request) const
{
    co_return co_await PosApiService::updatePosProduct(request.toUpdateJson(), productId);
}

QCoro::Task<JsonResult> PosProductManagementRemoteDataSource::validateVariationSkus(kit::Json skus) const
{
    co_return co_await PosApiService::validateProductVariationSkus(std::move(skus));
}

QCoro::Task<JsonResult> PosProductManagementRemoteDataSource::checkName(QString name, std::optional<int> productId) const
{
    // `name` is a parameter by value, so the coroutine holds its own copy while it is suspended.
    co_return co_await PosApiService::checkProductName(name, productId);
}

QCoro::Task<JsonResult> PosProductManagementRemoteDataSource::checkSku(std::optional<int> productId, QString sku) const
{
    // The product id comes first here, unlike in `checkName`.
    co_return co_await PosApiService::checkProductSku(productId, sku);
}
