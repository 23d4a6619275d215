#include "app/modules/pos/controllers/pos_product_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/controllers/pos_controller.h"
#include "app/modules/pos/controllers/pos_lookup.h"

#include <QPointer>

PosProductController::PosProductController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_repository(registeredOrDefault<PosProductRepository>(container))
{
}

QCoro::Task<void> PosProductController::loadProducts()
{
    QPointer<PosProductController> self(this);
    m_products.clear();
    Q_EMIT productsChanged();
    const PosController *context = m_container.find<PosController>();
    const int location = context ? int(context->locationId()) : 1;
    const std::optional<int> brand = m_selectedBrandId ? std::optional<int>(int(*m_selectedBrandId)) : std::nullopt;
    const std::optional<QString> noSearch;
    const std::optional<int> anyCategory;
    const Result<QList<PosProductModel>> result = co_await m_repository.getProducts(location, 1, noSearch, anyCategory, brand);
    if (!self || result.isFailure())
        co_return;
    m_products = result.value();
    Q_EMIT productsChanged();
}

QCoro::Task<void> PosProductController::loadFeaturedProducts()
{
    QPointer<PosProductController> self(this);
    m_featuredProducts.clear();
    const PosController *context = m_container.find<PosController>();
    const int location = context ? int(context->locationId()) : 1;
    const Result<QList<PosProductModel>> result = co_await m_repository.getFeaturedProducts(location);
    if (!self)
        co_return;
    if (result.isFailure()) {
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("error_loading_featured_products"));
        co_return;
    }
    m_featuredProducts = result.value();
}
