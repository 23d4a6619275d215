/*
 * Forwards loading, saving and checking of products to a data source held by value. Loading gives
 * typed form data, while saving and the checks give the JSON reply for the caller to read.
 */
#pragma once
// The product form's server work, passed through from its data source.
#include "app/data/datasource/remote/pos/pos_product_management_remote_datasource.h"

class PosProductManagementRepository
{
public:
    explicit PosProductManagementRepository(PosProductManagementRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<PosProductFormData>> getFormData() const { return m_dataSource.getFormData(); }
    QCoro::Task<Result<PosProductEditData>> getEditData(int productId) const { return m_dataSource.getEditData(productId); }
    QCoro::Task<JsonResult> createProduct(PosProductSaveRequest request) const { return m_dataSource.createProduct(std::move(request)); }
    // Takes the same request type as createProduct; the product is told by the separate id.
    QCoro::Task<JsonResult> updateProduct(int productId, PosProductSaveRequest request) const { return m_dataSource.updateProduct(productId, std::move(request)); }
    QCoro::Task<JsonResult> validateVariationSkus(kit::Json skus) const { return m_dataSource.validateVariationSkus(std::move(skus)); }
    // Without an id, nullopt is passed on, which suits a name that belongs to no saved product
    // yet.
    QCoro::Task<JsonResult> checkName(QString name, std::optional<int> productId = std::nullopt) const { return m_dataSource.checkName(name, productId); }
    // Here the id comes first and has no default, the reverse of checkName, so a call without a
    // product is checkSku(std::nullopt, sku).
    QCoro::Task<JsonResult> checkSku(std::optional<int> productId, QString sku) const { return m_dataSource.checkSku(productId, sku); }

private:
    PosProductManagementRemoteDataSource m_dataSource;
};
