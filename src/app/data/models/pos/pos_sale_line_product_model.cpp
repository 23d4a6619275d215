/*
 * Turns one product record into a SaleLineProductModel and back. Brand, unit and short unit may
 * arrive as a plain text or as a record, and both shapes end up as one optional text. toJson()
 * therefore writes plain texts where the server may have sent objects, a form that fromJson() also
 * accepts.
 */
#include "app/data/models/pos/pos_sale_line_product_model.h"

#include "app/data/models/pos/pos_json.h"

namespace {

// A reference sent either as a plain text or as an object: an empty text gives none; an
// object gives the text of the first of `keys` that is not null.
std::optional<QString> textOrObjectName(const kit::Json &value, std::initializer_list<std::string_view> keys)
{
    if (value.is_string()) {
        const QString t = pos::textForm(value);
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    }
    if (value.is_object())
        return pos::text(pos::firstSet(value, keys));
    // A number, a list or a null gives none here instead of failing the product.
    return std::nullopt;
}

} // namespace

std::optional<SaleLineProductModel> SaleLineProductModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<SaleLineProductModel>(json, error, [&] {
        using namespace pos;
        SaleLineProductModel p;
        p.id = integer(at(json, "id"));
        p.name = textOr(at(json, "name"), QString());
        p.nameEn = text(at(json, "name_en"));
        p.sku = text(at(json, "sku"));
        p.brand = textOrObjectName(at(json, "brand"), {"name"});
        p.unit = textOrObjectName(at(json, "unit"), {"name"});
        // With `short_name` null and `name` "Kilogram" this gives "Kilogram".
        p.unitShort = textOrObjectName(at(json, "unit_short"), {"short_name", "name"});
        // Written back under `image` alone, whichever of the two keys it came from.
        p.image = text(firstSet(json, {"image", "image_url"}));
        return p;
    });
}

kit::Json SaleLineProductModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    auto optional = [&j](const char *key, const std::optional<QString> &value) {
        if (value)
            j[key] = pos::toJson(*value);
    };
    optional("name_en", nameEn);
    optional("sku", sku);
    optional("brand", brand);
    optional("unit", unit);
    optional("unit_short", unitShort);
    optional("image", image);
    return j;
}
