/*
 * Reads the product form's choices and the product being edited, and builds the JSON bodies that
 * create or update a product. Each fromJson runs inside guardRead() and reads its children with
 * nested() or recordList(), so a fault deep inside fails the outermost record with the path to it.
 * Numbers and texts are lenient, while lists and objects of the wrong type fail. Both save bodies
 * start from commonHead() and end with writeTail(); they differ in how variations are laid out: a
 * list for creating, objects keyed by id for updating.
 */
#include "app/data/models/pos/pos_product_management_model.h"

#include "app/data/models/pos/pos_json.h"

using namespace pos;

namespace {

// The key serves both for the lookup and for error texts, so a bad second brand is reported at
// "brands[1]". A missing list gives an empty one.
QList<PosOptionItem> options(const Json &json, std::string_view key) { return recordList<PosOptionItem>(at(json, key), key); }

// A nested object read from its value, or from an empty object when the value is null.
template <class T>
T objectOrEmpty(const Json &value, std::string_view key)
{
    // This check must come first: it rejects a text or a list, leaving only null to be replaced.
    // The empty object is needed because guardRead() refuses null, and reading it gives a T with
    // its defaults.
    objectOrNull(value, key);
    return nested<T>(value.is_null() ? Json::object() : value, key);
}

} // namespace

// ---- form data --------------------------------------------------------------------------

std::optional<PosOptionItem> PosOptionItem::fromJson(const Json &json, QString *error)
{
    return guardRead<PosOptionItem>(json, error, [&] {
        PosOptionItem o;
        // The id is kept as raw JSON, so whether it came as 5 or "5", toJson() writes it back in
        // the same form.
        o.id = at(json, "id");
        o.name = textOr(at(json, "name"), QString());
        return o;
    });
}

Json PosOptionItem::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    // The pos:: prefix is needed: inside this method the plain name finds the member toJson(),
    // which hides the namespace's functions.
    j["name"] = pos::toJson(name);
    return j;
}

std::optional<PosTaxAttribute> PosTaxAttribute::fromJson(const Json &json, QString *error)
{
    return guardRead<PosTaxAttribute>(json, error, [&] {
        PosTaxAttribute t;
        // A rate may come as 15 or "15"; a missing or unparsable one counts as 0.
        t.dataRate = number(at(json, "data-rate"));
        return t;
    });
}

std::optional<PosProductFormSettings> PosProductFormSettings::fromJson(const Json &json, QString *error)
{
    return guardRead<PosProductFormSettings>(json, error, [&] {
        PosProductFormSettings s;
        s.defaultUnit = integerOrNone(at(json, "default_unit"));
        return s;
    });
}

std::optional<PosProductCustomFieldMeta> PosProductCustomFieldMeta::fromJson(const Json &json, QString *error)
{
    return guardRead<PosProductCustomFieldMeta>(json, error, [&] {
        // The record carries nothing away; reading it only makes a wrong `dropdown_options` fail.
        listOrNull(at(json, "dropdown_options"), "dropdown_options");
        return PosProductCustomFieldMeta{};
    });
}

std::optional<PosProductFormData> PosProductFormData::fromJson(const Json &json, QString *error)
{
    return guardRead<PosProductFormData>(json, error, [&] {
        PosProductFormData f;
        f.productTypes = options(json, "product_types");
        f.barcodeTypes = options(json, "barcode_types");
        f.barcodeDefault = textOr(at(json, "barcode_default"), QString());
        f.categories = options(json, "categories");
        f.brands = options(json, "brands");
        f.units = options(json, "units");
        f.taxes = options(json, "taxes");
        const Json &attributes = objectOrNull(at(json, "tax_attributes"), "tax_attributes");
        // A null skips the loop and leaves the map empty, so a form without tax attributes is
        // valid.
        if (attributes.is_object()) {
            for (auto it = attributes.begin(); it != attributes.end(); ++it) {
                const std::string where = "tax_attributes." + it.key();
                objectOrNull(it.value(), where);
                // objectOrNull() lets null pass, but an entry needs an object. For the key "3" the
                // error reads "tax_attributes.3: expected an object, got null".
                if (it.value().is_null())
                    readFailure(where + ": expected an object, got null");
                f.taxAttributes.insert(QString::fromStdString(it.key()), nested<PosTaxAttribute>(it.value(), where));
            }
        }
        f.businessLocations = options(json, "business_locations");
        f.settings = objectOrEmpty<PosProductFormSettings>(at(json, "settings"), "settings");
        // Read for their shape only.
        options(json, "warranties");
        // The results are dropped, but a non-list or an element that is no object still fails the
        // whole form.
        options(json, "tailoring_styles");
        recordList<PosProductCustomFieldMeta>(at(json, "product_custom_fields"), "product_custom_fields");
        return f;
    });
}

// ---- the product being edited -----------------------------------------------------------

std::optional<PosSinglePricingData> PosSinglePricingData::fromJson(const Json &json, QString *error)
{
    return guardRead<PosSinglePricingData>(json, error, [&] {
        PosSinglePricingData p;
        // The prices below fall back to 0, while a missing variation id stays unset.
        p.variationId = integerOrNone(at(json, "variation_id"));
        p.singleDpp = number(at(json, "single_dpp"));
        p.singleDppIncTax = number(at(json, "single_dpp_inc_tax"));
        p.profitPercent = number(at(json, "profit_percent"));
        p.singleDsp = number(at(json, "single_dsp"));
        p.singleDspIncTax = number(at(json, "single_dsp_inc_tax"));
        return p;
    });
}

std::optional<PosComboCompositionItem> PosComboCompositionItem::fromJson(const Json &json, QString *error)
{
    return guardRead<PosComboCompositionItem>(json, error, [&] {
        PosComboCompositionItem c;
        // The text form parsed, so the floating 12.0 gives 0.
        c.variationId = integer(at(json, "variation_id"));
        c.quantity = number(at(json, "quantity"));
        c.unitId = integerOrNone(at(json, "unit_id"));
        return c;
    });
}

Json PosComboCompositionItem::toJson() const
{
    Json j = Json::object();
    j["variation_id"] = variationId;
    j["quantity"] = quantity;
    // The key is written even when no unit is set, unlike in bodies that leave unset keys out.
    j["unit_id"] = pos::toJson(unitId);
    return j;
}

std::optional<PosComboPricingData> PosComboPricingData::fromJson(const Json &json, QString *error)
{
    return guardRead<PosComboPricingData>(json, error, [&] {
        PosComboPricingData c;
        c.comboVariationId = integerOrNone(at(json, "combo_variation_id"));
        c.itemLevelPurchasePriceTotal = number(at(json, "item_level_purchase_price_total"));
        c.purchasePriceIncTax = number(at(json, "purchase_price_inc_tax"));
        c.profitPercent = number(at(json, "profit_percent"));
        c.sellingPrice = number(at(json, "selling_price"));
        c.sellingPriceIncTax = number(at(json, "selling_price_inc_tax"));
        // A single element that is no object fails the whole combo; a missing list gives a combo
        // without components.
        c.composition = recordList<PosComboCompositionItem>(at(json, "composition"), "composition");
        return c;
    });
}

std::optional<PosOpeningStockItem> PosOpeningStockItem::fromJson(const Json &json, QString *error)
{
    return guardRead<PosOpeningStockItem>(json, error, [&] {
        PosOpeningStockItem o;
        o.locationId = integer(at(json, "location_id"));
        o.quantity = number(at(json, "quantity"));
        o.purchasePrice = number(at(json, "purchase_price"));
        o.lotNumber = text(at(json, "lot_number"));
        // Dates stay texts and are not parsed, so toJson() sends them back exactly as they were
        // read.
        o.expDate = text(at(json, "exp_date"));
        o.mfgDate = text(at(json, "mfg_date"));
        return o;
    });
}

Json PosOpeningStockItem::toJson() const
{
    Json j = Json::object();
    j["location_id"] = locationId;
    j["quantity"] = quantity;
    j["purchase_price"] = purchasePrice;
    j["lot_number"] = pos::toJson(lotNumber);
    j["exp_date"] = pos::toJson(expDate);
    j["mfg_date"] = pos::toJson(mfgDate);
    return j;
}

std::optional<PosProductVariationValueInput> PosProductVariationValueInput::fromJson(const Json &json, QString *error)
{
    return guardRead<PosProductVariationValueInput>(json, error, [&] {
        PosProductVariationValueInput v;
        // This id decides whether toUpdateJson() can send the value: one without an id is left out
        // there.
        v.id = integerOrNone(at(json, "id"));
        v.variationValueId = integerOrNone(at(json, "variation_value_id"));
        // `name` is used only when `value` is missing or null: {"value": null, "name": "Red"}
        // gives "Red", but an empty `value` text is kept.
        v.value = textOr(firstSet(json, {"value", "name"}), QString());
        v.subSku = textOr(at(json, "sub_sku"), QString());
        v.defaultPurchasePrice = number(at(json, "default_purchase_price"));
        v.dppIncTax = number(at(json, "dpp_inc_tax"));
        v.profitPercent = number(at(json, "profit_percent"));
        v.defaultSellPrice = number(at(json, "default_sell_price"));
        v.sellPriceIncTax = number(at(json, "sell_price_inc_tax"));
        return v;
    });
}

// An argument that is not given keeps the current value, so an empty text must be passed to clear
// one. The two ids always carry over. Prices are not recalculated from each other: a caller that
// changes the purchase price also has to pass the selling prices that follow from it.
PosProductVariationValueInput PosProductVariationValueInput::copyWith(
    const std::optional<QString> &newValue, const std::optional<QString> &newSubSku,
    std::optional<double> newDefaultPurchasePrice, std::optional<double> newDppIncTax,
    std::optional<double> newProfitPercent, std::optional<double> newDefaultSellPrice,
    std::optional<double> newSellPriceIncTax) const
{
    PosProductVariationValueInput copy = *this;
    copy.value = newValue.value_or(value);
    copy.subSku = newSubSku.value_or(subSku);
    copy.defaultPurchasePrice = newDefaultPurchasePrice.value_or(defaultPurchasePrice);
    copy.dppIncTax = newDppIncTax.value_or(dppIncTax);
    copy.profitPercent = newProfitPercent.value_or(profitPercent);
    copy.defaultSellPrice = newDefaultSellPrice.value_or(defaultSellPrice);
    copy.sellPriceIncTax = newSellPriceIncTax.value_or(sellPriceIncTax);
    return copy;
}

namespace {

// The value and its prices, as both bodies write them.
void writeValuePrices(Json &j, const PosProductVariationValueInput &v)
{
    // Neither id is written here, because the bodies place them differently: creating adds
    // `variation_value_id`, updating uses the value's own id as the key.
    j["value"] = pos::toJson(v.value);
    j["sub_sku"] = pos::toJson(v.subSku);
    j["default_purchase_price"] = v.defaultPurchasePrice;
    j["dpp_inc_tax"] = v.dppIncTax;
    j["profit_percent"] = v.profitPercent;
    j["default_sell_price"] = v.defaultSellPrice;
    j["sell_price_inc_tax"] = v.sellPriceIncTax;
}

} // namespace

Json PosProductVariationValueInput::toCreateJson() const
{
    Json j = Json::object();
    writeValuePrices(j, *this);
    // Left out rather than sent empty when the value has no such id. The value's own id is not
    // sent when creating.
    if (variationValueId)
        j["variation_value_id"] = *variationValueId;
    return j;
}

std::optional<PosProductVariationGroupInput> PosProductVariationGroupInput::fromJson(const Json &json, QString *error)
{
    return guardRead<PosProductVariationGroupInput>(json, error, [&] {
        PosProductVariationGroupInput g;
        g.id = integerOrNone(at(json, "id"));
        g.name = textOr(at(json, "name"), QString());
        g.variationTemplateId = integerOrNone(at(json, "variation_template_id"));
        g.variationTemplateName = text(at(json, "variation_template_name"));
        // Accepts true, 1, 1.0, "1" and "true", as the stock and selling flags of the product do.
        g.isDummy = flagLoose(at(json, "is_dummy"));
        g.variations = recordList<PosProductVariationValueInput>(at(json, "variations"), "variations");
        return g;
    });
}

std::optional<PosEditableProduct> PosEditableProduct::fromJson(const Json &json, QString *error)
{
    return guardRead<PosEditableProduct>(json, error, [&] {
        PosEditableProduct p;
        p.id = integer(at(json, "id"));
        p.name = textOr(at(json, "name"), QString());
        p.nameEn = text(at(json, "name_en"));
        p.sku = textOr(at(json, "sku"), QString());
        p.barcodeType = textOr(at(json, "barcode_type"), QString());
        // A product without a type is taken as "single".
        p.type = textOr(at(json, "type"), QStringLiteral("single"));
        p.unitId = integer(at(json, "unit_id"));
        p.brandId = integerOrNone(at(json, "brand_id"));
        p.categoryId = integerOrNone(at(json, "category_id"));
        p.subCategoryId = integerOrNone(at(json, "sub_category_id"));
        p.tax = integerOrNone(at(json, "tax"));
        p.enableStock = flagLoose(at(json, "enable_stock"));
        p.notForSelling = flagLoose(at(json, "not_for_selling"));
        p.alertQuantity = number(at(json, "alert_quantity"));
        // The elements are plain values, not objects, so recordList() would refuse them. Each goes
        // through integer(), which gives 0 for what does not parse: [3, "4", "x"] becomes 3, 4, 0.
        // Both calls return references, so the loop runs over the original list and not over a
        // temporary.
        for (const Json &location : listOrNull(at(json, "product_locations"), "product_locations"))
            p.productLocations << integer(location);
        // textForm() lets a barcode arrive as a number: 6281 becomes "6281".
        for (const Json &barcode : listOrNull(at(json, "sub_barcodes"), "sub_barcodes"))
            p.subBarcodes << textForm(barcode);
        // Null leaves `single` unset instead of filling it with zero prices, so callers can tell
        // that no such pricing came; `combo` works the same way.
        p.single = nestedOrNone<PosSinglePricingData>(at(json, "single"), "single");
        p.productVariations = recordList<PosProductVariationGroupInput>(at(json, "product_variations"), "product_variations");
        p.combo = nestedOrNone<PosComboPricingData>(at(json, "combo"), "combo");
        p.openingStock = recordList<PosOpeningStockItem>(at(json, "opening_stock"), "opening_stock");
        // These two are checked for their type only; their content is not kept.
        listOrNull(at(json, "sub_unit_ids"), "sub_unit_ids");
        objectOrNull(at(json, "custom_fields"), "custom_fields");
        return p;
    });
}

std::optional<PosProductEditData> PosProductEditData::fromJson(const Json &json, QString *error)
{
    return guardRead<PosProductEditData>(json, error, [&] {
        PosProductEditData d;
        // A missing product does not fail: it reads as an empty object and gives id 0 and the type
        // "single".
        d.product = objectOrEmpty<PosEditableProduct>(at(json, "product"), "product");
        // The form is read in full and then dropped, so any fault in it, such as a null tax
        // attribute, fails the edit data although the product itself was readable.
        if (const Json &form = objectOrNull(at(json, "form"), "form"); form.is_object())
            nested<PosProductFormData>(form, "form");
        return d;
    });
}

// ---- save request -----------------------------------------------------------------------

Json PosProductSaveRequest::commonHead() const
{
    Json j = Json::object();
    j["name"] = pos::toJson(name);
    // A name of blanks only counts as none and its key is left out; otherwise the trimmed text is
    // sent.
    if (nameEn && !nameEn->trimmed().isEmpty())
        j["name_en"] = pos::toJson(nameEn->trimmed());
    j["sku"] = pos::toJson(sku);
    j["barcode_type"] = pos::toJson(barcodeType);
    j["type"] = pos::toJson(type);
    j["unit_id"] = pos::toJson(unitId);
    j["brand_id"] = pos::toJson(brandId);
    j["category_id"] = pos::toJson(categoryId);
    j["sub_category_id"] = pos::toJson(subCategoryId);
    j["tax"] = pos::toJson(tax);
    j["tax_type"] = "exclusive";
    // An unset flag is sent as false, so the body does not show whether it was ever chosen.
    j["enable_stock"] = enableStock.value_or(false);
    j["not_for_selling"] = notForSelling.value_or(false);
    j["alert_quantity"] = alertQuantity;
    j["product_locations"] = Json(std::vector<qint64>(productLocations.cbegin(), productLocations.cend()));
    // Starting from an explicit array makes a product without barcodes send [] and not null.
    Json barcodes = Json::array();
    for (const QString &barcode : subBarcodes)
        barcodes.push_back(barcode.toStdString());
    j["sub_barcodes"] = barcodes;
    // The single prices are written whatever the product's type is.
    j["single_dpp"] = pos::toJson(singleDpp);
    j["single_dpp_inc_tax"] = pos::toJson(singleDppIncTax);
    // Combos share this key, which is why writeComboPrices() does not write a profit percentage.
    j["profit_percent"] = pos::toJson(profitPercent);
    j["single_dsp"] = pos::toJson(singleDsp);
    j["single_dsp_inc_tax"] = pos::toJson(singleDspIncTax);
    j["sku_type"] = "custom";
    return j;
}

namespace {

void writeComboPrices(Json &j, const PosProductSaveRequest &r)
{
    j["item_level_purchase_price_total"] = pos::toJson(r.itemLevelPurchasePriceTotal);
    j["purchase_price_inc_tax"] = pos::toJson(r.purchasePriceIncTax);
    j["selling_price"] = pos::toJson(r.sellingPrice);
    j["selling_price_inc_tax"] = pos::toJson(r.sellingPriceIncTax);
}

void writeTail(Json &j, const PosProductSaveRequest &r)
{
    // The composition is always sent, as [] for a product without components, while
    // `opening_stock` appears only when there are entries.
    j["composition"] = listToJson(r.composition);
    if (!r.openingStock.isEmpty())
        j["opening_stock"] = listToJson(r.openingStock);
}

} // namespace

Json PosProductSaveRequest::toCreateJson() const
{
    Json j = commonHead();
    // Groups and their values are lists here and keep the order of the request, since new ones
    // have no ids to be keyed by.
    Json groups = Json::array();
    for (const PosProductVariationGroupInput &group : productVariation) {
        Json g = Json::object();
        g["name"] = pos::toJson(group.name);
        g["variation_template_id"] = pos::toJson(group.variationTemplateId);
        Json values = Json::array();
        for (const PosProductVariationValueInput &value : group.variations)
            values.push_back(value.toCreateJson());
        g["variations"] = values;
        groups.push_back(g);
    }
    j["product_variation"] = groups;
    writeComboPrices(j, *this);
    writeTail(j, *this);
    return j;
}

Json PosProductSaveRequest::toUpdateJson() const
{
    Json j = commonHead();
    // Objects replace the lists of the create body: each group sits under its id and each value
    // under its own, for example {"7": {"name": "Size", "variations_edit": {"41": {...}}}}. Both
    // start as explicit objects, so an empty one is written as {} and not as null.
    Json groups = Json::object();
    // The key comes from the map entry, not from the group's own `id` field, which is not looked
    // at.
    for (const auto &[groupId, group] : productVariationEdit) {
        Json values = Json::object();
        for (const PosProductVariationValueInput &value : group.variations) {
            // A value without an id has no key to stand under, so it is not part of an update. A
            // group whose values all lack ids is still sent, with an empty `variations_edit`.
            if (!value.id)
                continue;
            Json v = Json::object();
            writeValuePrices(v, value);
            // Two values with the same id share one key, so the later one replaces the earlier.
            values[std::to_string(*value.id)] = v;
        }
        Json g = Json::object();
        g["name"] = pos::toJson(group.name);
        g["variations_edit"] = values;
        groups[std::to_string(groupId)] = g;
    }
    j["product_variation_edit"] = groups;
    writeComboPrices(j, *this);
    // Sent only when updating; the create body has no such key.
    j["combo_variation_id"] = pos::toJson(comboVariationId);
    writeTail(j, *this);
    return j;
}
