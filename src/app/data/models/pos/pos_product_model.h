#pragma once
// One sellable product variation of the catalogue, with its parts: stock settings, unit,
// brand and category references, an attached discount and the modifier sets.
#include "kit/json.h"

#include <QList>
#include <QString>
#include <optional>

// Stock settings; anything but an object reads as both false.
struct PosProductSettings {
    bool manageStock = false;
    bool allowOverselling = false;

    // Takes any value and never fails.
    static PosProductSettings fromJson(const kit::Json &value);
    kit::Json toJson() const;
};

// One modifier option. Its set's id and name come from the set that read it.
struct PosModifierVariation {
    qint64 id = 0;
    QString name;
    // Never taxed in the cart.
    double sellPrice = 0;
    std::optional<qint64> parentSetId;
    QString parentSetName;

    static std::optional<PosModifierVariation> fromJson(const kit::Json &json, std::optional<qint64> setId,
                                                        const QString &setName, QString *error = nullptr);
    kit::Json toJson() const;
};

// A named group of modifier options of a product.
struct PosModifierSet {
    qint64 id = 0;
    QString name;
    QList<PosModifierVariation> variations;

    // Fails when `variations` is not a list of objects.
    static std::optional<PosModifierSet> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct PosProductUnit {
    qint64 id = 0;
    QString name;

    static std::optional<PosProductUnit> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosProductBrand {
    qint64 id = 0;
    QString name;

    static std::optional<PosProductBrand> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosProductCategory {
    qint64 id = 0;
    QString name;

    static std::optional<PosProductCategory> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

// A discount attached to a product.
struct PosProductDiscount {
    qint64 id = 0;
    QString name;
    // `type`, else `discount_type`: "fixed" or "percentage".
    QString type = QStringLiteral("percentage");
    // `amount`, else `discount_amount`.
    double amount = 0;

    static std::optional<PosProductDiscount> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosProductModel {
    qint64 id = 0;
    qint64 productId = 0;
    qint64 variationId = 0;
    QString name;
    std::optional<QString> nameEn;
    std::optional<QString> sku;
    std::optional<QString> barcode;
    // Unit price without tax.
    double sellingPrice = 0;
    // Unit price with tax.
    double sellingPriceIncTax = 0;
    // Percent; none means no tax.
    std::optional<double> taxRate;
    // Stock on hand.
    double qtyAvailable = 0;
    bool enableStock = false;
    QString productType = QStringLiteral("single");
    std::optional<QString> image;
    std::optional<PosProductCategory> category;
    std::optional<qint64> categoryId;
    // The id as read, 0 included, also when it gives no brand.
    std::optional<qint64> brandId;
    std::optional<PosProductBrand> brand;
    std::optional<PosProductUnit> unit;
    double costPrice = 0;
    double finalCostPrice = 0;
    std::optional<double> profitMargin;
    std::optional<qint64> taxId;
    PosProductSettings settings;
    QList<PosModifierSet> modifiers;
    std::optional<PosProductDiscount> discount;

    // Fails when `product_type`/`type` is not text, `modifiers` or a set's `variations` is
    // not a list of objects, or `discount` is present and not an object. Writes two debug
    // lines under "PosProductModel".
    static std::optional<PosProductModel> fromJson(const kit::Json &json, QString *error = nullptr);

    // True when the product has modifier sets, even empty ones.
    bool hasModifiers() const { return !modifiers.isEmpty(); }
    // True when a sale may not take more than its stock: the business manages stock without
    // overselling and the product tracks its stock. A product that tracks none has none to
    // run out of.
    bool heldToStock() const { return settings.manageStock && !settings.allowOverselling && enableStock; }
};
