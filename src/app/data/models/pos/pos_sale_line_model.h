#pragma once
// One line of a sale: the product, the sold variation and the modifiers sold with it.
#include "app/data/models/pos/pos_sale_line_product_model.h"
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

struct PosVariationModel {
    qint64 id = 0;
    QString name;

    static std::optional<PosVariationModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

// A modifier sold with a sale line.
struct PosSaleLineModifierModel {
    qint64 id = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    std::optional<QString> setName;
    QString name;
    double quantity = 0;
    double unitPrice = 0;
    double unitPriceIncTax = 0;
    double lineTotal = 0;
    std::optional<QString> childrenType;

    static std::optional<PosSaleLineModifierModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosSaleLineModel {
    qint64 id = 0;
    qint64 transactionId = 0;
    SaleLineProductModel product;
    std::optional<PosVariationModel> variation;
    double quantity = 0;
    double quantityReturned = 0;
    double availableQuantity = 0;
    double unitPrice = 0;
    double unitPriceIncTax = 0;
    // Tax of one unit.
    double itemTax = 0;
    std::optional<qint64> taxId;
    std::optional<QString> taxRateName;
    std::optional<QString> lineDiscountType;
    double lineDiscountAmount = 0;
    // `unit_price_before_discount`, else `unit_price`.
    double unitPriceBeforeDiscount = 0;
    double lineTotal = 0;
    QList<PosSaleLineModifierModel> modifiers;

    // Fails without a `product` object, on a `variation` that is not an object, on a
    // `line_discount_type` that is not text, and on `modifiers` that are not objects.
    static std::optional<PosSaleLineModel> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};
