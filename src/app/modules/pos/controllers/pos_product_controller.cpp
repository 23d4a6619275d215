/*
 * Fetches the cashier's catalogue through the repository, for the location PosController reports.
 * loadProducts and loadFeaturedProducts fill lists held here, whereas getProductDetails and
 * findProductByBarcodeFromApi hand their result straight to the caller and leave those lists
 * alone. Each request is a coroutine, so the object may be gone when the answer arrives, and
 * members may be used after an await only once that has been ruled out.
 */
#include "app/modules/pos/controllers/pos_product_controller.h"

#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/controllers/pos_controller.h"
#include "app/modules/pos/controllers/pos_lookup.h"

#include "kit/log.h"

#include <QPointer>

namespace {
Q_LOGGING_CATEGORY(lcCatalogue, "qalvorin.pos.catalogue")
}

PosProductController::PosProductController(kit::Container &container, QObject *parent)
    : QObject(parent), m_container(container), m_repository(registeredOrDefault<PosProductRepository>(container))
{
}

QCoro::Task<void> PosProductController::loadProducts()
{
    QPointer<PosProductController> self(this);
    // Emptied and announced before the request, so rows of an earlier brand or location do not
    // linger while loading or after a failure.
    m_products.clear();
    Q_EMIT productsChanged();
    const PosController *context = m_container.find<PosController>();
    const int location = context ? int(context->locationId()) : 1;
    const std::optional<int> brand = m_selectedBrandId ? std::optional<int>(int(*m_selectedBrandId)) : std::nullopt;
    const std::optional<QString> noSearch;
    const std::optional<int> anyCategory;
    const Result<QList<PosProductModel>> result = co_await m_repository.getProducts(location, 1, noSearch, anyCategory, brand);
    // A failure ends silently with the list empty; loadFeaturedProducts, by contrast, shows an
    // error.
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

int PosProductController::currentLocationId() const
{
    const PosController *context = m_container.find<PosController>();
    // Location 1 stands in when no PosController is registered.
    return context ? int(context->locationId()) : 1;
}

QCoro::Task<std::optional<PosProductModel>> PosProductController::getProductDetails(int variationId)
{
    QPointer<PosProductController> self(this);
    const int location = currentLocationId();
    Result<PosProductModel> result;
    // An exception is only logged, while a failure status further down also shows a message; the
    // caller gets nullopt either way.
    try {
        result = co_await m_repository.getProductDetails(location, variationId);
    } catch (const std::exception &error) {
        KIT_LOG(lcCatalogue, QStringLiteral("Error getting product details: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    // Tested ahead of the failure branch, so no error pops up for a controller that has already
    // been destroyed.
    if (!self)
        co_return std::nullopt;
    if (result.isFailure()) {
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("failed_to_load_product"));
        co_return std::nullopt;
    }
    co_return result.value();
}

// The code is taken by value so that the coroutine owns its text across the await, even if the
// caller's string is gone by then.
QCoro::Task<std::optional<PosProductModel>> PosProductController::findProductByBarcodeFromApi(QString code)
{
    // No QPointer guard is needed here because no member is used after the await; a step added
    // there that uses one would need the guard.
    const int location = currentLocationId();
    Result<QList<PosProductModel>> result;
    try {
        result = co_await m_repository.getProductSuggestions(location, code);
    } catch (const std::exception &error) {
        KIT_LOG(lcCatalogue, QStringLiteral("Error searching product by barcode: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    if (result.isFailure() || result.value().isEmpty())
        co_return std::nullopt;
    // The empty list was turned away above, so there is a first element to take.
    co_return result.value().constFirst();
}
