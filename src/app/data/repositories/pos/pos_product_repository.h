/*
 * Forwards catalogue queries to a data source held by value. The short calls return its task
 * directly, while getProducts is a coroutine that waits for the result in order to log it.
 */
#pragma once
// The catalogue, passed through from its data source; the product listing is logged.
#include "app/data/datasource/remote/pos/pos_product_remote_datasource.h"

class PosProductRepository
{
public:
    explicit PosProductRepository(PosProductRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    // Left-out filters stay unset, so getProducts(3, 1) asks for page 1 of location 3 with none.
    // For lowStock, unset and false are two different values, and both are passed on as they are.
    QCoro::Task<Result<QList<PosProductModel>>> getProducts(int locationId, int page, std::optional<QString> search = std::nullopt,
                                                            std::optional<int> categoryId = std::nullopt,
                                                            std::optional<int> brandId = std::nullopt,
                                                            std::optional<bool> lowStock = std::nullopt) const;
    // The product is addressed by its variation id within a location, not by a product id.
    QCoro::Task<Result<PosProductModel>> getProductDetails(int locationId, int variationId) const
    {
        return m_dataSource.getProductDetails(locationId, variationId);
    }
    QCoro::Task<Result<QList<PosProductModel>>> getProductSuggestions(int locationId, QString term) const
    {
        return m_dataSource.getProductSuggestions(locationId, std::move(term));
    }
    QCoro::Task<Result<QList<PosProductModel>>> getFeaturedProducts(int locationId) const
    {
        return m_dataSource.getFeaturedProducts(locationId);
    }
    // Brands and categories are asked for without a location, unlike the product queries.
    QCoro::Task<Result<QList<PosProductBrand>>> getBrands() const { return m_dataSource.getBrands(); }
    QCoro::Task<Result<QList<PosCategoryModel>>> getCategories() const { return m_dataSource.getCategories(); }

private:
    PosProductRemoteDataSource m_dataSource;
};
