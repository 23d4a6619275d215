#pragma once
// What other POS screens and the sale read of the cashier's catalogue: the page of products it
// last loaded, the product row of one variation, its brands and brand filter, and the loads the
// sale starts. The catalogue controller provides it through the dependency container while a POS
// route has it registered; without it each call does nothing and reads empty.
#include "app/data/models/pos/pos_product_model.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class PosProductCatalogue
{
public:
    virtual ~PosProductCatalogue() = default;

    // The page last loaded from the server, in the server's order.
    virtual QList<PosProductModel> products() const = 0;
    // The variation's product row for the current location; none when the request fails.
    virtual QCoro::Task<std::optional<PosProductModel>> getProductDetails(int variationId) = 0;
    // Loads the first page of products, and the featured products. A catalogue that only
    // serves the product form loads nothing.
    virtual QCoro::Task<void> loadProducts() { co_return; }
    virtual QCoro::Task<void> loadFeaturedProducts() { co_return; }
    // The brands loaded, and the brand the product filter selects (none: no brand filter).
    virtual QList<PosProductBrand> brands() const { return {}; }
    virtual std::optional<qint64> selectedBrandId() const { return std::nullopt; }
};
