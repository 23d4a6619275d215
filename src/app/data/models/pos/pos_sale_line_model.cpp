/*
 * Converts sale lines between JSON and values, in both directions and under the same keys. The
 * line's reader takes its own figures and hands the product, the variation and each modifier to
 * their own readers; its writer walks the same tree. Figures are read leniently, so an odd one
 * does not cost the line, whereas a product or modifier that is no object fails it. Amounts are
 * taken as the record gives them: no total is worked out from quantity and price.
 */
#include "app/data/models/pos/pos_sale_line_model.h"

#include "app/data/models/pos/pos_json.h"

std::optional<PosVariationModel> PosVariationModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosVariationModel>(json, error, [&] {
        PosVariationModel v;
        v.id = pos::integer(pos::at(json, "id"));
        v.name = pos::textOr(pos::at(json, "name"), QString());
        return v;
    });
}

kit::Json PosVariationModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["name"] = pos::toJson(name);
    return j;
}

// The fields are all read leniently, so one odd value in a modifier does not fail the sale line
// around it.
std::optional<PosSaleLineModifierModel> PosSaleLineModifierModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosSaleLineModifierModel>(json, error, [&] {
        using namespace pos;
        PosSaleLineModifierModel m;
        m.id = integer(at(json, "id"));
        m.productId = integer(at(json, "product_id"));
        m.variationId = integer(at(json, "variation_id"));
        m.setName = text(at(json, "set_name"));
        m.name = textOr(at(json, "name"), QString());
        m.quantity = number(at(json, "quantity"));
        m.unitPrice = number(at(json, "unit_price"));
        m.unitPriceIncTax = number(at(json, "unit_price_inc_tax"));
        m.lineTotal = number(at(json, "line_total"));
        m.childrenType = text(at(json, "children_type"));
        return m;
    });
}

kit::Json PosSaleLineModifierModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["product_id"] = productId;
    j["variation_id"] = variationId;
    j["set_name"] = pos::toJson(setName);
    j["name"] = pos::toJson(name);
    j["quantity"] = quantity;
    j["unit_price"] = unitPrice;
    j["unit_price_inc_tax"] = unitPriceIncTax;
    j["line_total"] = lineTotal;
    j["children_type"] = pos::toJson(childrenType);
    return j;
}

std::optional<PosSaleLineModel> PosSaleLineModel::fromJson(const kit::Json &json, QString *error)
{
    return pos::guardRead<PosSaleLineModel>(json, error, [&] {
        using namespace pos;
        PosSaleLineModel l;
        l.id = integer(at(json, "id"));
        l.transactionId = integer(at(json, "transaction_id"));
        const Json &product = at(json, "product");
        // The product is the one part a line cannot do without. Testing it here puts the kind
        // found into the reason: a text gives "product: expected an object, got string". The read
        // below relies on readFailure not returning.
        if (!product.is_object())
            readFailure(std::string("product: expected an object, got ") + product.type_name());
        l.product = nested<SaleLineProductModel>(product, "product");
        // A line may lack a variation, so this uses the reader that can give none.
        l.variation = nestedOrNone<PosVariationModel>(at(json, "variation"), "variation");
        l.quantity = number(at(json, "quantity"));
        l.quantityReturned = number(at(json, "quantity_returned"));
        // Read on its own and not checked against the other two: 5 sold and 2 returned do not make
        // this 3 unless the record says so.
        l.availableQuantity = number(at(json, "available_quantity"));
        l.unitPrice = number(at(json, "unit_price"));
        l.unitPriceIncTax = number(at(json, "unit_price_inc_tax"));
        l.itemTax = number(at(json, "item_tax"));
        // Absent or null: no tax; anything else by the integer rule, so "abc" gives 0.
        const Json &taxId = at(json, "tax_id");
        if (!taxId.is_null())
            l.taxId = integer(taxId);
        l.taxRateName = text(at(json, "tax_rate_name"));
        // The only text of the line read strictly: a number here fails the line, while in
        // `tax_rate_name` it does not.
        l.lineDiscountType = strictText(at(json, "line_discount_type"), "line_discount_type");
        l.lineDiscountAmount = number(at(json, "line_discount_amount"));
        // A record without a price before discount counts as undiscounted: `unit_price` 80 alone
        // gives 80.
        l.unitPriceBeforeDiscount = number(firstSet(json, {"unit_price_before_discount", "unit_price"}));
        l.lineTotal = number(at(json, "line_total"));
        // A modifier that is no object fails the whole line; it is not skipped, so a line never
        // comes out with part of its modifiers.
        l.modifiers = recordList<PosSaleLineModifierModel>(at(json, "modifiers"), "modifiers");
        return l;
    });
}

kit::Json PosSaleLineModel::toJson() const
{
    kit::Json j = kit::Json::object();
    j["id"] = id;
    j["transaction_id"] = transactionId;
    j["product"] = product.toJson();
    // Written as null and not left out, which reads back as no variation.
    j["variation"] = variation ? variation->toJson() : kit::Json(nullptr);
    j["quantity"] = quantity;
    j["quantity_returned"] = quantityReturned;
    j["available_quantity"] = availableQuantity;
    j["unit_price"] = unitPrice;
    j["unit_price_inc_tax"] = unitPriceIncTax;
    j["item_tax"] = itemTax;
    // An unset id must not turn into 0 here, because fromJson would read that as a tax with id 0
    // and not as no tax.
    j["tax_id"] = pos::toJson(taxId);
    j["tax_rate_name"] = pos::toJson(taxRateName);
    j["line_discount_type"] = pos::toJson(lineDiscountType);
    j["line_discount_amount"] = lineDiscountAmount;
    // Written under its own key even when it was taken from `unit_price`, so reading the line
    // again gives the same value without the fallback.
    j["unit_price_before_discount"] = unitPriceBeforeDiscount;
    j["line_total"] = lineTotal;
    j["modifiers"] = pos::listToJson(modifiers);
    return j;
}
