#pragma once
// The catalogue: product pages, one product row, suggestions, featured products, brands
// and categories.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_category_model.h"
#include "app/data/models/pos/pos_product_model.h"

#include <QList>
#include <optional>
#include <qcoro/qcorotask.h>

class PosProductRemoteDataSource
{
public:
    // Tolerant: an element that cannot be read is skipped, the others are returned.
    QCoro::Task<Result<QList<PosProductModel>>> getProducts(int locationId, int page, std::optional<QString> search = std::nullopt,
                                                            std::optional<int> categoryId = std::nullopt,
                                                            std::optional<int> brandId = std::nullopt,
                                                            std::optional<bool> lowStock = std::nullopt) const;
    QCoro::Task<Result<PosProductModel>> getProductDetails(int locationId, int variationId) const;
    // 50 at most; each product takes the stock settings shared by the reply.
    QCoro::Task<Result<QList<PosProductModel>>> getProductSuggestions(int locationId, QString term) const;
    QCoro::Task<Result<QList<PosProductModel>>> getFeaturedProducts(int locationId) const;
    QCoro::Task<Result<QList<PosProductBrand>>> getBrands() const;
    QCoro::Task<Result<QList<PosCategoryModel>>> getCategories() const;

    // A featured item (a product with an optional `variation` map) as a catalogue product.
    // Throws when a number is given as text or the item has no `id`.
    static PosProductModel convertFeaturedProductToModel(const kit::Json &item);
};
