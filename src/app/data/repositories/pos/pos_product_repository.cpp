/*
 * Wraps the product listing in log lines: one with the arguments before the request, one with the
 * count or the status after it. The data source's result is returned untouched, so logging does
 * not alter what callers see.
 */
#include "app/data/repositories/pos/pos_product_repository.h"

#include "kit/log.h"
#include "services/api/pos_api_service.h"

namespace {

Q_LOGGING_CATEGORY(lcProductRepository, "qalvorin.pos.product_repository")

template <class T>
QString shown(const std::optional<T> &value)
{
    // An unset filter is written as "null", which keeps it apart from a set value such as 0 or
    // false.
    if (!value)
        return QStringLiteral("null");
    // The branches are chosen at compile time, since QString::number does not accept a QString. A
    // bool gets its own branch because it would otherwise print as 1 or 0.
    if constexpr (std::is_same_v<T, bool>)
        return *value ? QStringLiteral("true") : QStringLiteral("false");
    else if constexpr (std::is_same_v<T, QString>)
        return *value;
    else
        return QString::number(*value);
}

} // namespace

QCoro::Task<Result<QList<PosProductModel>>> PosProductRepository::getProducts(int locationId, int page, std::optional<QString> search,
                                                                              std::optional<int> categoryId, std::optional<int> brandId,
                                                                              std::optional<bool> lowStock) const
{
    // With no search and category 5, the line reads "Search: null, CategoryId: 5". The page size
    // is taken from the API service's constant for the log only and is not passed on below.
    KIT_LOG(lcProductRepository, QStringLiteral("📚 REPOSITORY: getProducts called"),
            QStringLiteral("LocationId: ") + QString::number(locationId) + QStringLiteral(", Page: ") + QString::number(page)
                + QStringLiteral(", Search: ") + shown(search) + QStringLiteral(", CategoryId: ") + shown(categoryId)
                + QStringLiteral(", BrandId: ") + shown(brandId) + QStringLiteral(", LowStock: ") + shown(lowStock)
                + QStringLiteral(", PerPage: ") + QString::number(PosApiService::kProductsPerPage));
    Result<QList<PosProductModel>> result =
        co_await m_dataSource.getProducts(locationId, page, search, categoryId, brandId, lowStock);
    if (result.isSuccess())
        KIT_LOG(lcProductRepository, QStringLiteral("✅ REPOSITORY SUCCESS: Received %1 products from data source").arg(result.value().size()));
    else
        KIT_LOG(lcProductRepository, QStringLiteral("❌ REPOSITORY ERROR: Data source returned failure"), QStringLiteral("Status: ") + statusText(result.failure()));
    co_return result;
}
