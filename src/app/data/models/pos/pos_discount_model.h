#pragma once
// One discount rule of the point of sale.
#include "kit/json.h"

#include <QString>
#include <optional>

struct PosDiscountModel {
    qint64 id = 0;
    QString name;
    std::optional<qint64> businessId;
    std::optional<qint64> locationId;
    qint64 priority = 1;
    QString discountType = QStringLiteral("percentage");
    double discountAmount = 0;
    // The server's texts, not parsed here.
    std::optional<QString> startsAt;
    std::optional<QString> endsAt;
    bool isActive = false;
    bool applicableInCg = false;
    // Display names.
    std::optional<QString> brand;
    std::optional<qint64> brandId;
    std::optional<QString> category;
    std::optional<qint64> categoryId;
    std::optional<QString> location;
    std::optional<qint64> spg;
    // `variations`, else `variation_ids`, else `product_variations`: a JSON list kept as the
    // server sends it (numbers, texts or objects).
    std::optional<kit::Json> variations;

    // Fails when the first non-null of the variation keys is not a list.
    static std::optional<PosDiscountModel> fromJson(const kit::Json &json, QString *error = nullptr);
    // The flags as 1 or 0, the variations under `variation_ids`; no brand or category id.
    kit::Json toJson() const;
};
