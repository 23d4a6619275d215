/*
 * Turns a cart line into the figures of a sale item and writes the sale, its items and its
 * payments as JSON. fromCartItem does all the arithmetic, in decimals, and stores the results as
 * doubles; the toJson methods compute nothing and only copy fields. SaleRequest::toJson is the
 * outermost step and takes in the lists of items and payments. Optional values of the payment and
 * the sale are left out of the JSON when unset, not written as null.
 */
#include "app/data/models/pos/sale_request_model.h"

#include "app/data/models/pos/pos_cart_item.h"
#include "app/data/models/pos/pos_json.h"
#include "app/data/models/pos/pos_line_figures.h"
#include "kit/decimal.h"

#include <algorithm>

SaleRequestItem SaleRequestItem::fromCartItem(const PosCartItem &line)
{
    SaleRequestItem item;
    item.productId = line.product().productId;
    item.variationId = line.product().variationId;
    item.quantity = line.quantity();
    item.unitPriceBeforeDiscount = kit::Decimal::cents(line.unitPriceBeforeDiscount()).toDouble();
    item.itemTax = line.itemTax();
    item.taxId = line.product().taxId;
    item.lineDiscountAmount = line.lineDiscountAmount();

    // The options go at their full prices and the product carries the whole line discount,
    // as long as its own price can: else the product goes at its own share of the discounted
    // unit, and the options at theirs (in proportion to their prices, the last taking the
    // cents left), so that quantity x (unit price + options) is always the line's total.
    kit::Decimal full;
    for (const PosModifierVariation &option : line.modifiers())
        full += kit::Decimal::fromDouble(option.sellPrice);
    const kit::Decimal unit = kit::Decimal::fromDouble(line.unitPrice());
    const kit::Decimal unitIncTax = kit::Decimal::fromDouble(line.unitPriceIncTax());
    QList<double> prices;
    kit::Decimal options = full;
    // With a unit of 12.00 and options of 5.00 the options keep their 5.00 and the product is left
    // with 7.00. Equality belongs here too: the product then costs 0.00 and the options are still
    // at full price.
    if (unit >= full) {
        for (const PosModifierVariation &option : line.modifiers())
            prices << option.sellPrice;
    } else {
        options = kit::Decimal::fromDouble(line.discountedModifiersTotal());
        // Options of 4.00 and 6.00 discounted to 5.00 give a share of 0.5: the first goes at 2.00,
        // the last at the remaining 3.00. The test for a positive total keeps the division away
        // from zero.
        const double share = full.isPositive() ? options.toDouble() / full.toDouble() : 0;
        kit::Decimal given;
        for (qsizetype i = 0; i < line.modifiers().size(); ++i) {
            // The cap at what is left keeps rounding in the earlier prices from using up more than
            // the discounted total, which would push the last option below zero.
            const kit::Decimal price =
                i + 1 < line.modifiers().size() ? std::min(kit::Decimal::cents(line.modifiers()[i].sellPrice * share), options - given) : options - given;
            given += price;
            prices << price.toDouble();
        }
    }
    // From here `options` is the sum of the prices listed above, full or discounted, so taking it
    // off the unit leaves the product's own part.
    const kit::Decimal unitPrice = std::max(unit - options, kit::Decimal());
    item.unitPrice = unitPrice.toDouble();
    // The same options figure comes off the price with tax: 13.20 with tax and 12.00 without, less
    // 5.00, become 8.20 and 7.00.
    item.unitPriceIncTax = std::max(unitIncTax - options, kit::Decimal()).toDouble();
    // Computed from the decimal, not from the stored double. The options are not in it: 2 x 7.00
    // gives 14.00 whatever they cost.
    item.lineTotal = unitPrice.timesToCents(item.quantity).toDouble();
    // One pass appends to all four lists, which keeps them in step; `prices` was filled in the
    // same order, so index i is the same option.
    for (qsizetype i = 0; i < line.modifiers().size(); ++i) {
        const PosModifierVariation &option = line.modifiers()[i];
        item.modifier << option.id;
        item.modifierQuantity << 1.0;
        item.modifierPrice << prices[i];
        item.modifierSetId << option.parentSetId.value_or(0);
    }
    return item;
}

kit::Json SaleRequestItem::toJson() const
{
    kit::Json j = kit::Json::object();
    j["product_id"] = productId;
    j["variation_id"] = variationId;
    j["quantity"] = quantity;
    j["unit_price_before_discount"] = unitPriceBeforeDiscount;
    j["unit_price"] = unitPrice;
    j["unit_price_inc_tax"] = unitPriceIncTax;
    j["item_tax"] = itemTax;
    j["tax_id"] = pos::toJson(taxId);
    j["line_discount_type"] = "fixed";
    j["line_discount_amount"] = lineDiscountAmount;
    j["line_total"] = lineTotal;
    // The lists have equal lengths, so testing one decides for all four.
    if (!modifier.isEmpty()) {
        j["modifier"] = kit::Json(std::vector<qint64>(modifier.cbegin(), modifier.cend()));
        j["modifier_quantity"] = kit::Json(std::vector<double>(modifierQuantity.cbegin(), modifierQuantity.cend()));
        j["modifier_price"] = kit::Json(std::vector<double>(modifierPrice.cbegin(), modifierPrice.cend()));
        j["modifier_set_id"] = kit::Json(std::vector<qint64>(modifierSetId.cbegin(), modifierSetId.cend()));
    }
    return j;
}

kit::Json SaleRequestPayment::toJson() const
{
    kit::Json j = kit::Json::object();
    j["method"] = pos::toJson(method);
    if (accountId)
        j["account_id"] = *accountId;
    j["amount"] = amount;
    if (paidOn)
        j["paid_on"] = pos::toJson(*paidOn);
    if (note)
        j["note"] = pos::toJson(*note);
    return j;
}

kit::Json SaleRequest::toJson() const
{
    kit::Json j = kit::Json::object();
    j["location_id"] = locationId;
    j["contact_id"] = contactId;
    j["products"] = pos::listToJson(products);
    j["payment"] = pos::listToJson(payment);
    j["status"] = "final";
    j["discount_type"] = pos::toJson(discountType);
    j["discount_amount"] = discountAmount;
    j["final_total"] = finalTotal;
    j["total_before_tax"] = totalBeforeTax;
    j["tax_amount"] = taxAmount;
    j["change_return"] = changeReturn;
    if (additionalNotes)
        j["additional_notes"] = pos::toJson(*additionalNotes);
    if (resTableId)
        j["res_table_id"] = *resTableId;
    if (resWaiterId)
        j["res_waiter_id"] = *resWaiterId;
    j["is_credit_sale"] = isCreditSale ? 1 : 0;
    return j;
}
