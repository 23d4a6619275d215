/*
 * Checks the JSON sent for a sale, from the single cart line up to the whole request body. In the
 * first test a PosCartItem goes through SaleRequestItem::fromCartItem and toJson, which separate
 * the product's own price from its options. The second fills a SaleRequest by hand, without a
 * cart, and looks at which keys appear. Both compare through sameJson, so moving a key or writing
 * 2 for 2.0 fails a test even though the values are equal.
 */
#include "app/data/models/pos/pos_cart_item.h"
#include "app/data/models/pos/sale_request_model.h"
#include "pos_test_support.h"

#include <gtest/gtest.h>

using postest::sameJson;

namespace {

// productId 5 and variationId 21 differ, so swapping them in the output would show. Only the tax
// fields change between cases: without a rate the item tax is 0.0, and without a tax id the key is
// still written, as null.
PosProductModel product(std::optional<double> taxRate, std::optional<qint64> taxId)
{
    PosProductModel p;
    p.id = 21;
    p.productId = 5;
    p.variationId = 21;
    p.taxRate = taxRate;
    p.taxId = taxId;
    return p;
}

TEST(SaleRequestTest, ItemsCarryTheProductPartAndTheOptionsApart)
{
    // base and discount are per unit, quantity is for the line, and options holds the chosen
    // variations with their own prices.
    struct Case {
        const char *name;
        std::optional<double> taxRate;
        std::optional<qint64> taxId;
        double base, quantity, discount;
        QList<PosModifierVariation> options;
        const char *expected;
    };
    // In the first case 89.0 + 13.5 gives the 102.5 with tax, and 2 × 89.0 gives the line total
    // 178.0: the option's 10.0 is only in modifier_price. The four modifier lists run in parallel,
    // one position per option, so an option without a set writes 0 to keep its place. Their
    // quantity is per unit of the line and stays 1.0 when the line has 2 or 3. In the third case
    // 12 less the unit discount of 3 leaves 9.0, and 3 × (0.0 + 9.0) is 27. In the fourth, 1.66 +
    // 0.67 for the options and 0.67 for the product add up to the 3.00 left.
    const Case cases[] = {
        {"a line with one option in set 4", 15, 2, 100, 2, 12.5, {{31, "Cheese", 10, 4, "Extras"}},
         R"({"product_id": 5, "variation_id": 21, "quantity": 2.0, "unit_price_before_discount": 100.0,
             "unit_price": 89.0, "unit_price_inc_tax": 102.5, "item_tax": 13.5, "tax_id": 2,
             "line_discount_type": "fixed", "line_discount_amount": 12.5, "line_total": 178.0,
             "modifier": [31], "modifier_quantity": [1.0], "modifier_price": [10.0], "modifier_set_id": [4]})"},
        {"an option without a set, a product without a tax id", std::nullopt, std::nullopt, 8, 1, 0,
         {{32, "Sauce", 1.5, std::nullopt, ""}, {33, "Ice", 0, 7, "Drinks"}},
         R"({"product_id": 5, "variation_id": 21, "quantity": 1.0, "unit_price_before_discount": 8.0,
             "unit_price": 8.0, "unit_price_inc_tax": 8.0, "item_tax": 0.0, "tax_id": null,
             "line_discount_type": "fixed", "line_discount_amount": 0.0, "line_total": 8.0,
             "modifier": [32, 33], "modifier_quantity": [1.0, 1.0], "modifier_price": [1.5, 0.0],
             "modifier_set_id": [0, 7]})"},
        // The product cannot carry the whole discount: the options go at their share of it, so
        // that quantity x (unit price + options) is still the line's total.
        {"options above the unit price go at their share of the discount", 0, 1, 0, 3, 3, {{34, "Big", 12, 1, "Size"}},
         R"({"product_id": 5, "variation_id": 21, "quantity": 3.0, "unit_price_before_discount": 0.0,
             "unit_price": 0.0, "unit_price_inc_tax": 0.0, "item_tax": 0.0, "tax_id": 1,
             "line_discount_type": "fixed", "line_discount_amount": 3.0, "line_total": 0.0,
             "modifier": [34], "modifier_quantity": [1.0], "modifier_price": [9.0], "modifier_set_id": [1]})"},
        // 3.00 left of 9.00: 2.33 to the options, 0.67 to the product.
        {"two options share it in proportion, the last taking the cents left", 0, 1, 2, 1, 6, {{41, "Big", 5, 1, "Size"}, {42, "Egg", 2, 1, "Size"}},
         R"({"product_id": 5, "variation_id": 21, "quantity": 1.0, "unit_price_before_discount": 2.0,
             "unit_price": 0.67, "unit_price_inc_tax": 0.67, "item_tax": 0.0, "tax_id": 1,
             "line_discount_type": "fixed", "line_discount_amount": 6.0, "line_total": 0.67,
             "modifier": [41, 42], "modifier_quantity": [1.0, 1.0], "modifier_price": [1.66, 0.67], "modifier_set_id": [1, 1]})"},
        // 10.00 with 15 % typed in the price field: 8.70 and 1.30 of tax, whole cents.
        {"a base price beyond the cent goes to the cent", 15, 2, 10 / 1.15, 3, 0, {},
         R"({"product_id": 5, "variation_id": 21, "quantity": 3.0, "unit_price_before_discount": 8.7,
             "unit_price": 8.7, "unit_price_inc_tax": 10.0, "item_tax": 1.3, "tax_id": 2,
             "line_discount_type": "fixed", "line_discount_amount": 0.0, "line_total": 26.1})"},
        {"no options, no modifier keys", 15, 2, 10, 3, 0, {},
         R"({"product_id": 5, "variation_id": 21, "quantity": 3.0, "unit_price_before_discount": 10.0,
             "unit_price": 10.0, "unit_price_inc_tax": 11.5, "item_tax": 1.5, "tax_id": 2,
             "line_discount_type": "fixed", "line_discount_amount": 0.0, "line_total": 30.0})"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        PosCartItem line(product(c.taxRate, c.taxId), c.base, c.quantity, c.discount, c.options);
        EXPECT_TRUE(sameJson(SaleRequestItem::fromCartItem(line).toJson(), c.expected));
    }

    // The line total is the cent figure: 3 × 0.1 is 0.3, not 0.30000000000000004; a weighed
    // 0.333 of 10.00 is 3.33.
    EXPECT_EQ(SaleRequestItem::fromCartItem(PosCartItem(product(0, 1), 0.1, 3)).lineTotal, 0.3);
    // Doubles are compared exactly here, so lineTotal has to be the very double that the literal
    // 3.33 gives; a product left unrounded could miss it by its last bits.
    EXPECT_EQ(SaleRequestItem::fromCartItem(PosCartItem(product(0, 1), 10, 0.333)).lineTotal, 3.33);
}

TEST(SaleRequestTest, BodyWritesOptionalKeysOnlyWhenSetAndTheCreditFlagAsAnInteger)
{
    SaleRequest request;
    request.locationId = 1;
    request.contactId = 9;
    // The fields are method, account, amount, date and note. The first payment leaves three of
    // them unset and must write only its method and amount.
    request.payment << SaleRequestPayment{"cash", std::nullopt, 50, std::nullopt, std::nullopt}
                    << SaleRequestPayment{"card", 12, 65.5, "2024-03-05T10:00:00.000", "ref 1"};
    request.discountType = "percentage";
    request.discountAmount = 10;
    request.finalTotal = 115.5;
    request.totalBeforeTax = 100;
    request.taxAmount = 15.5;
    // The body carries the figures as they were set: the 10 percent discount is written beside the
    // totals and not applied to them. An empty product list is still written as [], and status,
    // change_return and is_credit_sale appear although nothing set them, from their defaults.
    EXPECT_TRUE(sameJson(request.toJson(), R"({"location_id": 1, "contact_id": 9, "products": [],
        "payment": [{"method": "cash", "amount": 50.0},
                    {"method": "card", "account_id": 12, "amount": 65.5, "paid_on": "2024-03-05T10:00:00.000",
                     "note": "ref 1"}],
        "status": "final", "discount_type": "percentage", "discount_amount": 10.0, "final_total": 115.5,
        "total_before_tax": 100.0, "tax_amount": 15.5, "change_return": 0.0, "is_credit_sale": 0})"));

    // Being set is what counts, not having content: an empty text in the optional still writes the
    // key, with "" as its value.
    request.additionalNotes = QString();
    request.resTableId = 3;
    request.resWaiterId = 4;
    request.isCreditSale = true;
    const kit::Json body = request.toJson();
    EXPECT_EQ(body["additional_notes"], "");
    EXPECT_EQ(body["res_table_id"], 3);
    EXPECT_EQ(body["res_waiter_id"], 4);
    // The type is checked apart from the value because the flag is a bool in the request and must
    // reach the body as 1, neither as true nor as 1.0.
    EXPECT_TRUE(body["is_credit_sale"].is_number_integer());
    EXPECT_EQ(body["is_credit_sale"], 1);
    EXPECT_EQ(body.back(), 1); // the last key
}

} // namespace
