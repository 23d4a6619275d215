#pragma once
// The product form's server work: its lookups, a product to edit, saving, and the name and
// sku checks. Replies of the writes and checks go to the form as they come.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_product_management_model.h"

#include <optional>
#include <qcoro/qcorotask.h>

class PosProductManagementRemoteDataSource
{
public:
    // The reply's `data` map when it has one, else the whole reply, read as form data.
    QCoro::Task<Result<PosProductFormData>> getFormData() const;
    QCoro::Task<Result<PosProductEditData>> getEditData(int productId) const;
    QCoro::Task<JsonResult> createProduct(PosProductSaveRequest request) const;
    QCoro::Task<JsonResult> updateProduct(int productId, PosProductSaveRequest request) const;
    // `skus`: a JSON list of {sku, variation_id}.
    QCoro::Task<JsonResult> validateVariationSkus(kit::Json skus) const;
    QCoro::Task<JsonResult> checkName(QString name, std::optional<int> productId = std::nullopt) const;
    QCoro::Task<JsonResult> checkSku(std::optional<int> productId, QString sku) const;
};
