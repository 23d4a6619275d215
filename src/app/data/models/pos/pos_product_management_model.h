#pragma once
// Product management: the choices the product form needs, the product loaded for editing
// and the bodies that create or update a product. Numbers, flags, ids and texts are read
// leniently; lists and nested objects strictly (a wrong kind fails the reading).
#include "kit/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One choice of a lookup list.
struct PosOptionItem {
    // The server's value unchanged: a number or a text.
    kit::Json id;
    QString name;

    static std::optional<PosOptionItem> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

// The rate of one tax, from the key "data-rate".
struct PosTaxAttribute {
    // Percent.
    double dataRate = 0;

    static std::optional<PosTaxAttribute> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct PosProductFormSettings {
    std::optional<qint64> defaultUnit;

    static std::optional<PosProductFormSettings> fromJson(const kit::Json &json, QString *error = nullptr);
};

// A custom field of the form: checked, nothing kept.
struct PosProductCustomFieldMeta {
    static std::optional<PosProductCustomFieldMeta> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct PosProductFormData {
    QList<PosOptionItem> productTypes;
    QList<PosOptionItem> barcodeTypes;
    QString barcodeDefault;
    QList<PosOptionItem> categories;
    QList<PosOptionItem> brands;
    QList<PosOptionItem> units;
    QList<PosOptionItem> taxes;
    // Keyed by the tax's id as text.
    QMap<QString, PosTaxAttribute> taxAttributes;
    QList<PosOptionItem> businessLocations;
    PosProductFormSettings settings;

    static std::optional<PosProductFormData> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct PosSinglePricingData {
    std::optional<qint64> variationId;
    // Purchase price without and with tax.
    double singleDpp = 0;
    double singleDppIncTax = 0;
    double profitPercent = 0;
    // Selling price without and with tax.
    double singleDsp = 0;
    double singleDspIncTax = 0;

    static std::optional<PosSinglePricingData> fromJson(const kit::Json &json, QString *error = nullptr);
};

// One component of a combo.
struct PosComboCompositionItem {
    qint64 variationId = 0;
    double quantity = 0;
    std::optional<qint64> unitId;

    static std::optional<PosComboCompositionItem> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

struct PosComboPricingData {
    std::optional<qint64> comboVariationId;
    double itemLevelPurchasePriceTotal = 0;
    double purchasePriceIncTax = 0;
    double profitPercent = 0;
    double sellingPrice = 0;
    double sellingPriceIncTax = 0;
    QList<PosComboCompositionItem> composition;

    static std::optional<PosComboPricingData> fromJson(const kit::Json &json, QString *error = nullptr);
};

// Stock of the product at one branch when it is created.
struct PosOpeningStockItem {
    qint64 locationId = 0;
    double quantity = 0;
    double purchasePrice = 0;
    std::optional<QString> lotNumber;
    // Dates stay text.
    std::optional<QString> expDate;
    std::optional<QString> mfgDate;

    static std::optional<PosOpeningStockItem> fromJson(const kit::Json &json, QString *error = nullptr);
    kit::Json toJson() const;
};

// One value of a variation group, with its own SKU and prices.
struct PosProductVariationValueInput {
    std::optional<qint64> id;
    std::optional<qint64> variationValueId;
    // `value`, else `name`.
    QString value;
    QString subSku;
    double defaultPurchasePrice = 0;
    double dppIncTax = 0;
    double profitPercent = 0;
    double defaultSellPrice = 0;
    double sellPriceIncTax = 0;

    static std::optional<PosProductVariationValueInput> fromJson(const kit::Json &json, QString *error = nullptr);

    // Each given argument replaces its field; the ids always stay.
    PosProductVariationValueInput copyWith(const std::optional<QString> &value = std::nullopt,
                                           const std::optional<QString> &subSku = std::nullopt,
                                           std::optional<double> defaultPurchasePrice = std::nullopt,
                                           std::optional<double> dppIncTax = std::nullopt,
                                           std::optional<double> profitPercent = std::nullopt,
                                           std::optional<double> defaultSellPrice = std::nullopt,
                                           std::optional<double> sellPriceIncTax = std::nullopt) const;
    // The prices, then `variation_value_id` only when set.
    kit::Json toCreateJson() const;
};

// One variation group, such as a size or a colour.
struct PosProductVariationGroupInput {
    std::optional<qint64> id;
    QString name;
    std::optional<qint64> variationTemplateId;
    std::optional<QString> variationTemplateName;
    bool isDummy = false;
    QList<PosProductVariationValueInput> variations;

    static std::optional<PosProductVariationGroupInput> fromJson(const kit::Json &json, QString *error = nullptr);
};

// The product as loaded for editing.
struct PosEditableProduct {
    qint64 id = 0;
    QString name;
    std::optional<QString> nameEn;
    QString sku;
    QString barcodeType;
    QString type = QStringLiteral("single");
    qint64 unitId = 0;
    std::optional<qint64> brandId;
    std::optional<qint64> categoryId;
    std::optional<qint64> subCategoryId;
    // The tax's id.
    std::optional<qint64> tax;
    bool enableStock = false;
    bool notForSelling = false;
    double alertQuantity = 0;
    QList<qint64> productLocations;
    QStringList subBarcodes;
    std::optional<PosSinglePricingData> single;
    QList<PosProductVariationGroupInput> productVariations;
    std::optional<PosComboPricingData> combo;
    QList<PosOpeningStockItem> openingStock;

    static std::optional<PosEditableProduct> fromJson(const kit::Json &json, QString *error = nullptr);
};

struct PosProductEditData {
    PosEditableProduct product;

    // `product` must be an object or null; a `form` present must read as form data.
    static std::optional<PosProductEditData> fromJson(const kit::Json &json, QString *error = nullptr);
};

// The body that creates (POST) or updates (PUT) a product.
struct PosProductSaveRequest {
    QString name;
    std::optional<QString> nameEn;
    QString sku;
    QString barcodeType;
    // "single", "variable" or "combo".
    QString type = QStringLiteral("single");
    std::optional<qint64> unitId;
    std::optional<qint64> brandId;
    std::optional<qint64> categoryId;
    std::optional<qint64> subCategoryId;
    std::optional<qint64> tax;
    std::optional<bool> enableStock;
    std::optional<bool> notForSelling;
    double alertQuantity = 0;
    QList<qint64> productLocations;
    QStringList subBarcodes;
    std::optional<double> singleDpp;
    std::optional<double> singleDppIncTax;
    std::optional<double> profitPercent;
    std::optional<double> singleDsp;
    std::optional<double> singleDspIncTax;
    QList<PosProductVariationGroupInput> productVariation;
    // The groups that have an id, keyed by it, in the form's order.
    QList<std::pair<qint64, PosProductVariationGroupInput>> productVariationEdit;
    std::optional<double> itemLevelPurchasePriceTotal;
    std::optional<double> purchasePriceIncTax;
    std::optional<double> sellingPrice;
    std::optional<double> sellingPriceIncTax;
    std::optional<qint64> comboVariationId;
    QList<PosComboCompositionItem> composition;
    QList<PosOpeningStockItem> openingStock;

    kit::Json toCreateJson() const;
    kit::Json toUpdateJson() const;

private:
    kit::Json commonHead() const;
};
