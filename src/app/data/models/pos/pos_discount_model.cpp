/*
 * Reads a discount rule from a JSON object and writes one back as JSON. The plain fields go
 * through lenient readers that turn a null, missing or unreadable value into none or a default, so
 * a variation value of the wrong kind is the one field fault that fails the read. The two
 * directions are not mirror images: three keys can feed the variations, one carries them out.
 */
#include "app/data/models/pos/pos_discount_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosDiscountModel> PosDiscountModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosDiscountModel>(json, error, [&] {
        using namespace pos;
        PosDiscountModel d;
        d.id = integer(at(json, "id"));
        d.name = textOr(at(json, "name"), QString());
        d.businessId = integerOrNone(at(json, "business_id"));
        d.locationId = integerOrNone(at(json, "location_id"));
        // The 1 stands in for a missing, null or unparsable priority; a sent 0 stays 0.
        d.priority = integer(at(json, "priority"), 1);
        d.discountType = textOr(at(json, "discount_type"), QStringLiteral("percentage"));
        d.discountAmount = number(at(json, "discount_amount"));
        d.startsAt = text(at(json, "starts_at"));
        d.endsAt = text(at(json, "ends_at"));
        // True for a JSON true or the number 1; the text "1" reads as false.
        d.isActive = flagOne(at(json, "is_active"));
        d.applicableInCg = flagOne(at(json, "applicable_in_cg"));
        d.brand = text(at(json, "brand"));
        d.brandId = integerOrNone(at(json, "brand_id"));
        d.category = text(at(json, "category"));
        d.categoryId = integerOrNone(at(json, "category_id"));
        d.location = text(at(json, "location"));
        d.spg = integerOrNone(at(json, "spg"));
        // An empty list counts as set: with `variations` [] and `variation_ids` [3] the result is
        // the empty list.
        const Json &variations = firstSet(json, {"variations", "variation_ids", "product_variations"});
        if (!listOrNull(variations, "variations").is_null())
            d.variations = variations;
        return d;
    });
}

kit::Json PosDiscountModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    j["business_id"] = pos::toJson(businessId);
    j["location_id"] = pos::toJson(locationId);
    j["priority"] = priority;
    j["discount_type"] = pos::toJson(discountType);
    j["discount_amount"] = discountAmount;
    j["starts_at"] = pos::toJson(startsAt);
    j["ends_at"] = pos::toJson(endsAt);
    j["is_active"] = isActive ? 1 : 0;
    j["applicable_in_cg"] = applicableInCg ? 1 : 0;
    j["brand"] = pos::toJson(brand);
    j["category"] = pos::toJson(category);
    j["location"] = pos::toJson(location);
    j["spg"] = pos::toJson(spg);
    // None goes out as null, an empty list as [].
    j["variation_ids"] = variations ? *variations : kit::Json(nullptr);
    return j;
}
