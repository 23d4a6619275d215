/*
 * Turns the JSON of a product, with its unit, brand, category, discount and modifier sets, into
 * typed records, and writes those smaller records back as JSON. Apart from the settings, each
 * record is built inside a lambda given to pos::guardRead together with the caller's error
 * pointer. The helpers at the top settle the fields that can arrive in several shapes: tax id and
 * rate, brand, category and unit. The product reader calls them in a fixed order, because the tax
 * rate may be derived from the two selling prices and the variation id may fall back to the
 * product's own id.
 */
#include "app/data/models/pos/pos_product_model.h"

#include "app/data/models/pos/pos_json.h"
#include "kit/log.h"

namespace {

Q_LOGGING_CATEGORY(lcProductModel, "qalvorin.pos.product_model")

template <class T>
std::optional<T> readReference(const kit::Json &json, QString *error)
{
    return pos::guardRead<T>(json, error, [&] {
        T t;
        t.id = pos::integer(pos::at(json, "id"));
        t.name = pos::textOr(pos::at(json, "name"), QString());
        return t;
    });
}

// Counterpart of readReference: it writes the same two keys, so a key renamed in one must be
// renamed in the other.
template <class T>
kit::Json referenceToJson(const T &t)
{
    kit::Json j = kit::Json::object();
    j["id"] = t.id;
    j["name"] = pos::toJson(t.name);
    return j;
}

// Raw values in the tax log line: absent and null print as null.
QString raw(const kit::Json &value) { return value.is_null() ? QStringLiteral("null") : pos::textForm(value); }

// For the tax log line: an unset value prints as null, which keeps it apart from a real 0. Doubles
// get QString::number's default six significant digits, so 33.3333333 prints as 33.3333.
template <class T>
QString rawOptional(const std::optional<T> &value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

// First rule that applies: tax_rate, tax_percent, product_tax (a present key that does
// not parse gives 0 and stops); the rate the two prices imply; applicable_tax.amount.
std::optional<double> readTaxRate(const kit::Json &json, double price, double priceIncTax)
{
    // The first key that is not null decides, even when it holds 0: with tax_rate 0 and prices 100
    // and 115 the result is 0, not 15.
    for (const char *key : {"tax_rate", "tax_percent", "product_tax"}) {
        const kit::Json &value = pos::at(json, key);
        if (!value.is_null())
            return pos::number(value);
    }
    // Prices 200 and 230 give 30 / 200 * 100 = 15 percent. The check on price keeps the division
    // away from zero, and equal prices do not count as a 0 percent rate but pass on to
    // applicable_tax.
    if (price > 0 && priceIncTax > price)
        return (priceIncTax - price) / price * 100;
    const kit::Json &applicable = pos::at(json, "applicable_tax");
    if (applicable.is_object())
        return pos::number(pos::at(applicable, "amount"));
    // Empty means that no source named a rate, which callers can tell from a rate of 0.
    return std::nullopt;
}

// An explicit id comes before the one inside applicable_tax, which is consulted only when no
// integer was obtained. An id of 0 counts as found, since only an empty optional moves on.
std::optional<qint64> readTaxId(const kit::Json &json)
{
    std::optional<qint64> id = pos::integerOrNone(pos::firstSet(json, {"tax_id", "tax"}));
    const kit::Json &applicable = pos::at(json, "applicable_tax");
    if (!id && applicable.is_object())
        id = pos::integerOrNone(pos::at(applicable, "id"));
    return id;
}

// The id is kept apart from the brand because it can be set without one: an id of 0 is still
// reported in `id`, while `brand` stays empty.
struct BrandReading {
    std::optional<qint64> id;
    std::optional<PosProductBrand> brand;
};

// The name and the id may come from different keys: `brand` can be an object or a plain text, and
// `brand_id` is preferred over the id inside the object. A brand text with no id in `brand_id`
// yields no brand at all.
BrandReading readBrand(const kit::Json &json)
{
    const kit::Json &brand = pos::at(json, "brand");
    std::optional<QString> name;
    if (brand.is_object())
        name = pos::text(pos::at(brand, "name"));
    else if (brand.is_string())
        name = pos::textForm(brand);

    BrandReading out;
    out.id = pos::integerOrNone(pos::at(json, "brand_id"));
    if (!out.id && brand.is_object())
        out.id = pos::integerOrNone(pos::at(brand, "id"));
    // A record is made only for a non-zero id. A missing or blank name gets a placeholder, so id 7
    // with the name "  " becomes "Brand #7".
    if (out.id && *out.id != 0) {
        const QString trimmed = name.value_or(QString()).trimmed();
        out.brand = PosProductBrand{*out.id, trimmed.isEmpty() ? QStringLiteral("Brand #%1").arg(*out.id) : trimmed};
    }
    return out;
}

// An object under `category` wins, then a non-zero `category_id`, then a plain value under
// `category`. With no `category_id`, the plain value "7" becomes id 7 named "Category #7", while
// "Drinks" becomes id 0 named "Drinks". A `category_id` of 0 is treated like a missing one.
std::optional<PosProductCategory> readCategory(const kit::Json &json)
{
    const kit::Json &category = pos::at(json, "category");
    if (category.is_object())
        return pos::nested<PosProductCategory>(category, "category");
    const std::optional<qint64> categoryId = pos::integerOrNone(pos::at(json, "category_id"));
    if (categoryId && *categoryId != 0)
        return PosProductCategory{*categoryId, QStringLiteral("Category #%1").arg(*categoryId)};
    if (category.is_null())
        return std::nullopt;
    if (const std::optional<qint64> id = pos::parseInteger(pos::textForm(category)))
        return PosProductCategory{*id, QStringLiteral("Category #%1").arg(*id)};
    return PosProductCategory{0, pos::textForm(category)};
}

// A plain value is taken as the unit's name with id 0, even when it looks like a number: "kg"
// gives the name "kg" and "3" gives the name "3", unlike readCategory, which would take 3 as an
// id.
std::optional<PosProductUnit> readUnit(const kit::Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (value.is_object())
        return pos::nested<PosProductUnit>(value, "unit");
    return PosProductUnit{0, pos::textForm(value)};
}

} // namespace

// ---- PosProductSettings -----------------------------------------------------------------

PosProductSettings PosProductSettings::fromJson(const kit::Json &value)
{
    // Takes no error pointer: a value that is not an object simply leaves the defaults in place,
    // so settings of the wrong kind do not fail the product.
    PosProductSettings s;
    if (value.is_object()) {
        s.manageStock = pos::flagOne(pos::at(value, "manage_stock"));
        s.allowOverselling = pos::flagOne(pos::at(value, "allow_overselling"));
    }
    return s;
}

kit::Json PosProductSettings::toJson() const
{
    kit::Json j = kit::Json::object();
    j["manage_stock"] = manageStock;
    j["allow_overselling"] = allowOverselling;
    return j;
}

// ---- modifiers --------------------------------------------------------------------------

std::optional<PosModifierVariation> PosModifierVariation::fromJson(const kit::Json &json, std::optional<qint64> setId,
                                                                   const QString &setName, QString *error)
{
    return pos::guardRead<PosModifierVariation>(json, error, [&] {
        PosModifierVariation v;
        v.id = pos::integer(pos::at(json, "id"));
        v.name = pos::textOr(pos::at(json, "name"), QString());
        v.sellPrice = pos::number(pos::firstSet(json, {"sell_price", "default_sell_price"}));
        // The parent comes from the arguments, not from the JSON, although toJson writes it out;
        // whoever reads a variation has to supply its set.
        v.parentSetId = setId;
        v.parentSetName = setName;
        return v;
    });
}

kit::Json PosModifierVariation::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    j["sell_price"] = sellPrice;
    j["parent_set_id"] = pos::toJson(parentSetId);
    j["parent_set_name"] = pos::toJson(parentSetName);
    return j;
}

std::optional<PosModifierSet> PosModifierSet::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosModifierSet>(json, error, [&] {
        PosModifierSet s;
        s.id = pos::integer(pos::at(json, "id"));
        s.name = pos::textOr(pos::at(json, "name"), QString());
        // The set's id and name must be read before this, because the lambda copies them into each
        // variation as its parent.
        s.variations = pos::objectList<PosModifierVariation>(
            pos::at(json, "variations"), "variations", [&](const kit::Json &element, const std::string &where) {
                QString e;
                auto v = PosModifierVariation::fromJson(element, s.id, s.name, &e);
                // The next statement dereferences v, so this relies on nestedFailure not
                // returning.
                if (!v)
                    pos::nestedFailure(where, e);
                return *v;
            });
        return s;
    });
}

// ---- references -------------------------------------------------------------------------

std::optional<PosProductUnit> PosProductUnit::fromJson(const kit::Json &json, QString *error)
{
    return readReference<PosProductUnit>(json, error);
}
kit::Json PosProductUnit::toJson() const { return referenceToJson(*this); }

std::optional<PosProductBrand> PosProductBrand::fromJson(const kit::Json &json, QString *error)
{
    return readReference<PosProductBrand>(json, error);
}
kit::Json PosProductBrand::toJson() const { return referenceToJson(*this); }

std::optional<PosProductCategory> PosProductCategory::fromJson(const kit::Json &json, QString *error)
{
    return readReference<PosProductCategory>(json, error);
}
kit::Json PosProductCategory::toJson() const { return referenceToJson(*this); }

// ---- PosProductDiscount -----------------------------------------------------------------

std::optional<PosProductDiscount> PosProductDiscount::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosProductDiscount>(json, error, [&] {
        PosProductDiscount d;
        d.id = pos::integer(pos::at(json, "id"));
        d.name = pos::textOr(pos::at(json, "name"), QString());
        // Both key spellings are accepted, and a discount without a type counts as a percentage.
        // toJson writes only the short keys `type` and `amount`.
        d.type = pos::textOr(pos::firstSet(json, {"type", "discount_type"}), QStringLiteral("percentage"));
        d.amount = pos::number(pos::firstSet(json, {"amount", "discount_amount"}));
        return d;
    });
}

kit::Json PosProductDiscount::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    j["type"] = pos::toJson(type);
    j["amount"] = amount;
    return j;
}

// ---- PosProductModel --------------------------------------------------------------------

std::optional<PosProductModel> PosProductModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosProductModel>(json, error, [&] {
        using namespace pos;
        KIT_LOG(lcProductModel, QStringLiteral("🧾 PRODUCT JSON FULL: ") + kit::dumpJsonText(json));

        PosProductModel p;
        p.id = integer(at(json, "id"));
        // Both prices end their key lists with default_sell_price. When it is the only price sent,
        // say 50, both fields become 50 and readTaxRate derives no rate from them.
        p.sellingPrice = number(firstSet(json, {"selling_price", "sell_price", "default_sell_price"}));
        p.sellingPriceIncTax = number(firstSet(json, {"selling_price_inc_tax", "sell_price_inc_tax", "default_sell_price"}));
        p.qtyAvailable = number(firstSet(json, {"qty_available", "stock_quantity"}));
        const BrandReading brand = readBrand(json);
        p.brandId = brand.id;
        p.brand = brand.brand;
        p.settings = PosProductSettings::fromJson(at(json, "settings"));
        p.taxId = readTaxId(json);
        // Needs both selling prices already filled in; moved above them it would see the fields'
        // initial values.
        p.taxRate = readTaxRate(json, p.sellingPrice, p.sellingPriceIncTax);

        KIT_LOG(lcProductModel, QStringLiteral("🧾 PRODUCT TAX PARSE => name=") + raw(at(json, "name"))
                              + QStringLiteral(" | product_id=") + raw(at(json, "product_id"))
                              + QStringLiteral(" | variation_id=") + raw(at(json, "variation_id"))
                              + QStringLiteral(" | raw_tax_id=") + raw(at(json, "tax_id"))
                              + QStringLiteral(" | raw_tax=") + raw(at(json, "tax"))
                              + QStringLiteral(" | raw_applicable_tax=") + raw(at(json, "applicable_tax"))
                              + QStringLiteral(" | parsedTaxId=") + rawOptional(p.taxId)
                              + QStringLiteral(" | parsedTaxRate=") + rawOptional(p.taxRate)
                              + QStringLiteral(" | sellPrice=") + QString::number(p.sellingPrice)
                              + QStringLiteral(" | sellPriceIncTax=") + QString::number(p.sellingPriceIncTax));

        p.productId = integer(at(json, "product_id"));
        // Without a usable variation_id the product's own id stands in, so p.id has to be read
        // first.
        p.variationId = integerOrNone(at(json, "variation_id")).value_or(p.id);
        p.name = textOr(at(json, "name"), QString());
        p.nameEn = text(at(json, "name_en"));
        p.sku = text(at(json, "sku"));
        p.barcode = text(at(json, "barcode"));
        p.enableStock = flagTextOne(at(json, "enable_stock"));
        p.productType = strictTextOr(firstSet(json, {"product_type", "type"}), "product_type", QStringLiteral("single"));
        p.image = text(firstSet(json, {"image", "image_url"}));
        p.category = readCategory(json);
        const Json &category = at(json, "category");
        const Json &categoryId = at(json, "category_id");
        // A `category_id` that is not null is used even if it does not parse; the id inside the
        // category object serves only when the key is absent or null. A plain `category` such as
        // "7" therefore sets the id in p.category but leaves this one empty.
        p.categoryId = integerOrNone(!categoryId.is_null() || !category.is_object() ? categoryId : at(category, "id"));
        p.unit = readUnit(at(json, "unit"));
        p.costPrice = number(at(json, "cost_price"));
        p.finalCostPrice = number(at(json, "final_cost_price"));
        // An absent or null margin leaves the field at its default, whereas the cost prices above
        // are assigned in every case.
        if (const Json &margin = at(json, "profit_margin"); !margin.is_null())
            p.profitMargin = number(margin);
        p.modifiers = recordList<PosModifierSet>(at(json, "modifiers"), "modifiers");
        p.discount = nestedOrNone<PosProductDiscount>(at(json, "discount"), "discount");
        return p;
    });
}
