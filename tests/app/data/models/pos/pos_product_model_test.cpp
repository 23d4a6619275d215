/*
 * Pins how a point-of-sale product, its category tree and its discount rules are read from replies
 * that name the same thing in several ways. The tables show which key wins, when a null or
 * unreadable value passes the turn to the next key, and which default closes the chain. Further
 * tests check the log line written while a product is read, and the JSON that categories,
 * discounts and small product parts write back. Bad scalars mostly fall back, while bad shapes
 * fail the record.
 */
#include "app/data/models/pos/pos_category_model.h"
#include "app/data/models/pos/pos_discount_model.h"
#include "app/data/models/pos/pos_product_model.h"
#include "pos_test_support.h"

#include "support/test_env.h"

#include <functional>
#include <gtest/gtest.h>

using postest::read;
using postest::refuses;
using postest::sameJson;

namespace {

// The fall-back chains are not uniform, so a change to one key's rule should be checked against
// the rows of its neighbours.
TEST(PosProductModelTest, ReadsPricesTaxesAndReferencesByTheirFallBacks)
{
    struct Case {
        // The description goes into the trace, since the JSON alone does not tell which rule a row
        // is about.
        const char *name;
        const char *json;
        std::function<void(const PosProductModel &)> check;
    };
    const Case cases[] = {
        {"tax rate derived from the two prices", R"({"sell_price": "100", "sell_price_inc_tax": 115})",
         [](const PosProductModel &p) {
             EXPECT_EQ(p.sellingPrice, 100);
             EXPECT_EQ(p.sellingPriceIncTax, 115);
             ASSERT_TRUE(p.taxRate);
             // No rate is sent, so it comes from the prices: (115 - 100) / 100 * 100 = 15. The
             // value is computed in floating point, hence the tolerant comparison.
             EXPECT_DOUBLE_EQ(*p.taxRate, 15);
         }},
        {"default_sell_price serves both prices, no rate", R"({"default_sell_price": 50})",
         [](const PosProductModel &p) {
             EXPECT_EQ(p.sellingPrice, 50);
             EXPECT_EQ(p.sellingPriceIncTax, 50);
             // With one price serving as both there is no difference to derive a rate from, and
             // the rate stays unset rather than 0.
             EXPECT_FALSE(p.taxRate);
         }},
        {"selling_price wins over sell_price", R"({"selling_price": 7, "sell_price": 9, "selling_price_inc_tax": null,
             "sell_price_inc_tax": 8})",
         [](const PosProductModel &p) {
             EXPECT_EQ(p.sellingPrice, 7);
             // The null under selling_price_inc_tax does not end the search; the next key supplies
             // 8.
             EXPECT_EQ(p.sellingPriceIncTax, 8);
         }},
        {"an unparsable tax_rate gives 0 and stops", R"({"tax_rate": "abc", "sell_price": 100, "sell_price_inc_tax": 115})",
         [](const PosProductModel &p) { EXPECT_EQ(p.taxRate, 0.0); }},
        {"tax_percent after a null tax_rate", R"({"tax_rate": null, "tax_percent": 5})",
         [](const PosProductModel &p) { EXPECT_EQ(p.taxRate, 5.0); }},
        {"applicable_tax gives id and rate", R"({"sell_price": 10, "sell_price_inc_tax": 10,
             "applicable_tax": {"id": 3, "amount": 15}})",
         [](const PosProductModel &p) {
             EXPECT_EQ(p.taxId, 3);
             // The equal prices of 10 do not decide the rate here; the amount of 15 in
             // applicable_tax does.
             EXPECT_EQ(p.taxRate, 15.0);
         }},
        {"tax_id before tax before applicable_tax", R"({"tax_id": null, "tax": "4", "applicable_tax": {"id": 3}})",
         [](const PosProductModel &p) { EXPECT_EQ(p.taxId, 4); }},
        {"an unparsable tax id falls to applicable_tax", R"({"tax_id": "x", "applicable_tax": {"id": "6"}})",
         [](const PosProductModel &p) { EXPECT_EQ(p.taxId, 6); }},
        {"variation id falls back to id, product id to 0", R"({"id": 42})",
         [](const PosProductModel &p) {
             // The id serves as the variation id only; the product id does not borrow it and stays
             // 0.
             EXPECT_EQ(p.variationId, 42);
             EXPECT_EQ(p.productId, 0);
             EXPECT_EQ(p.productType, "single");
             EXPECT_FALSE(p.hasModifiers());
         }},
        {"stock: the number 1 and the text 1 enable it", R"({"enable_stock": "1", "stock_quantity": "4.5"})",
         [](const PosProductModel &p) {
             EXPECT_TRUE(p.enableStock);
             EXPECT_EQ(p.qtyAvailable, 4.5);
         }},
        {"stock: the text true does not", R"({"enable_stock": "true"})",
         [](const PosProductModel &p) { EXPECT_FALSE(p.enableStock); }},
        {"stock: 1.0 does not", R"({"enable_stock": 1.0})", [](const PosProductModel &p) { EXPECT_FALSE(p.enableStock); }},
        {"type falls back to product_type's sibling", R"({"product_type": null, "type": "variable"})",
         [](const PosProductModel &p) { EXPECT_EQ(p.productType, "variable"); }},
        {"brand id with a padded brand name", R"({"brand_id": 7, "brand": "  Acme "})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.brand);
             EXPECT_EQ(p.brand->id, 7);
             // The text beside a brand id becomes the brand's name, trimmed of its padding.
             EXPECT_EQ(p.brand->name, "Acme");
         }},
        {"brand id without a name", R"({"brand_id": "7"})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.brand);
             EXPECT_EQ(p.brand->name, "Brand #7");
         }},
        {"brand id 0 is no brand", R"({"brand_id": 0, "brand": "Acme"})",
         [](const PosProductModel &p) {
             // An id of 0 builds no brand object, even with a name at hand, but brandId still
             // keeps the 0 that was sent.
             EXPECT_FALSE(p.brand);
             EXPECT_EQ(p.brandId, 0);
         }},
        {"brand object without name", R"({"brand": {"id": 9, "name": null}})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.brand);
             EXPECT_EQ(p.brand->id, 9);
             EXPECT_EQ(p.brand->name, "Brand #9");
             // The id inside the brand object also fills brandId, which was not sent on its own.
             EXPECT_EQ(p.brandId, 9);
         }},
        {"category id beats a category name", R"({"category_id": 5, "category": "Drinks"})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.category);
             EXPECT_EQ(p.category->id, 5);
             // Unlike the brand, a category text beside an id is ignored, and the name is made up
             // from the id.
             EXPECT_EQ(p.category->name, "Category #5");
         }},
        {"a category name alone", R"({"category": "Drinks"})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.category);
             EXPECT_EQ(p.category->id, 0);
             EXPECT_EQ(p.category->name, "Drinks");
             // A category known by name alone gets id 0 in its object, while categoryId stays
             // unset, so the 0 is not mistaken for a real id.
             EXPECT_FALSE(p.categoryId);
         }},
        {"a category sent as a number text", R"({"category": "12"})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.category);
             // A text that reads as a number is taken as the id, not as the name.
             EXPECT_EQ(p.category->id, 12);
             EXPECT_EQ(p.category->name, "Category #12");
         }},
        {"a category object gives the category id", R"({"category": {"id": "8", "name": "Food"}})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.category);
             EXPECT_EQ(p.category->name, "Food");
             EXPECT_EQ(p.categoryId, 8);
         }},
        {"a unit sent as text", R"({"unit": "Box"})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.unit);
             EXPECT_EQ(p.unit->id, 0);
             EXPECT_EQ(p.unit->name, "Box");
         }},
        {"settings null", R"({"settings": null})",
         [](const PosProductModel &p) {
             EXPECT_FALSE(p.settings.manageStock);
             EXPECT_FALSE(p.settings.allowOverselling);
         }},
        {"settings want 1 or true", R"({"settings": {"manage_stock": "1", "allow_overselling": 1}})",
         [](const PosProductModel &p) {
             // The settings refuse the text "1", although enable_stock accepts it.
             EXPECT_FALSE(p.settings.manageStock);
             EXPECT_TRUE(p.settings.allowOverselling);
         }},
        {"modifier options know their set", R"({"modifiers": [{"id": "4", "name": "Size",
             "variations": [{"id": 1, "name": "L", "default_sell_price": 2.5}]}, {"id": 5}]})",
         [](const PosProductModel &p) {
             // The ASSERTs guard the indexing below. The second set has no variations key and
             // still counts as a modifier set.
             ASSERT_EQ(p.modifiers.size(), 2);
             ASSERT_EQ(p.modifiers[0].variations.size(), 1);
             const PosModifierVariation &o = p.modifiers[0].variations[0];
             EXPECT_EQ(o.sellPrice, 2.5);
             // The option's own JSON names no set; the id and name are handed down from the set
             // around it, with the text "4" read as 4.
             EXPECT_EQ(o.parentSetId, 4);
             EXPECT_EQ(o.parentSetName, "Size");
             EXPECT_TRUE(p.hasModifiers());
         }},
        {"attached discount by its fall-back keys", R"({"discount": {"discount_type": "fixed", "discount_amount": "5"}})",
         [](const PosProductModel &p) {
             ASSERT_TRUE(p.discount);
             EXPECT_EQ(p.discount->type, "fixed");
             EXPECT_EQ(p.discount->amount, 5);
         }},
        {"an attached discount without type is a percentage", R"({"discount": {"amount": 10}})",
         [](const PosProductModel &p) { EXPECT_EQ(p.discount->type, "percentage"); }},
        {"profit margin: absent none, text 0", R"({"profit_margin": "x", "cost_price": "3.5"})",
         [](const PosProductModel &p) {
             // An unreadable margin becomes 0, not none.
             EXPECT_EQ(p.profitMargin, 0.0);
             EXPECT_EQ(p.costPrice, 3.5);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.check(read<PosProductModel>(c.json));
    }
    // A text is fine for a unit or a category but fails a discount. The type keys must be texts,
    // and one bad entry deep inside the modifiers fails the product.
    for (const char *bad : {R"({"product_type": 1})", R"({"type": ["single"]})", R"({"modifiers": {}})",
                            R"({"modifiers": [1]})", R"({"modifiers": [{"variations": "x"}]})",
                            R"({"modifiers": [{"variations": [2]}]})", R"({"discount": "10%"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(refuses<PosProductModel>(bad));
    }
}

TEST(PosProductModelTest, ReadingLogsTheTaxParseLine)
{
    // The capture must exist before the product is read, or the lines would be missed. The product
    // itself is not used.
    test::LogCapture log;
    read<PosProductModel>(R"({"name": "Tea", "product_id": 2, "tax": "4", "sell_price": 10, "sell_price_inc_tax": 11.5})");
    EXPECT_TRUE(log.contains("🧾 PRODUCT JSON FULL: {\"name\":\"Tea\""));
    // Raw values appear as they were sent, with null for absent keys, beside the parsed ones. The
    // rate is (11.5 - 10) / 10 * 100 = 15.
    EXPECT_TRUE(log.contains("🧾 PRODUCT TAX PARSE => name=Tea | product_id=2 | variation_id=null | raw_tax_id=null"
                             " | raw_tax=4 | raw_applicable_tax=null | parsedTaxId=4 | parsedTaxRate=15"
                             " | sellPrice=10 | sellPriceIncTax=11.5"))
        << log.text().toStdString();
}

TEST(PosProductModelTest, CategoriesAndDiscountRules)
{
    struct CategoryCase {
        const char *json;
        // The paper size always has a value, with 80 as the default, whereas an unreadable printer
        // port is none.
        qint64 paperSize;
        std::optional<qint64> printerPort;
        std::optional<QString> image;
    };
    // The last row sends both image keys, and image_url wins over image.
    const CategoryCase categories[] = {
        {R"({"id": 1})", 80, std::nullopt, std::nullopt},
        {R"({"paper_size": "58", "printer_port": "9100", "image": "c.png"})", 58, 9100, "c.png"},
        {R"({"paper_size": "x", "printer_port": "abc", "image_url": "u.png", "image": "c.png"})", 80, std::nullopt, "u.png"},
    };
    for (const CategoryCase &c : categories) {
        SCOPED_TRACE(c.json);
        const auto category = read<PosCategoryModel>(c.json);
        EXPECT_EQ(category.paperSize, c.paperSize);
        EXPECT_EQ(category.printerPort, c.printerPort);
        EXPECT_EQ(category.imageUrl, c.image);
    }
    const auto tree = read<PosCategoryModel>(R"({"id": 1, "name": "Food", "image_url": "f.png",
        "sub_categories": [{"id": 2, "sub_categories": [{"id": "3", "name": "Tea"}]}]})");
    // The picture was read from image_url but is written under image. Nested categories are
    // written in full at each level, and the innermost one has an empty list instead of a missing
    // key.
    EXPECT_TRUE(sameJson(tree.toJson(), R"({"id": 1, "name": "Food", "short_code": null, "image": "f.png",
        "printer_ip": null, "printer_port": null, "paper_size": 80, "sub_categories": [{"id": 2, "name": "",
        "short_code": null, "image": null, "printer_ip": null, "printer_port": null, "paper_size": 80,
        "sub_categories": [{"id": 3, "name": "Tea", "short_code": null, "image": null, "printer_ip": null,
        "printer_port": null, "paper_size": 80, "sub_categories": []}]}]})"));
    EXPECT_TRUE(refuses<PosCategoryModel>(R"({"image_url": 5})"));
    // The bad entry sits two levels down and still fails the outermost category.
    EXPECT_TRUE(refuses<PosCategoryModel>(R"({"sub_categories": [{"sub_categories": ["x"]}]})"));

    struct RuleCase {
        const char *json;
        qint64 priority;
        bool active;
        // The expected variation_ids value as JSON text, so that a null can be told from a list.
        const char *variations; // as written
    };
    // The variations come from variation_ids, variations or product_variations; a null passes on
    // to the next key. The entries are kept as sent, so "2" stays a text and an object stays an
    // object. The integer 1 makes a rule active, the text "1" does not.
    const RuleCase rules[] = {
        {R"({"id": 1})", 1, false, "null"},
        {R"({"priority": "3", "is_active": 1, "variation_ids": [1, "2"]})", 3, true, R"([1, "2"])"},
        {R"({"priority": "x", "is_active": "1", "variations": null, "product_variations": [{"id": 4}]})", 1, false,
         R"([{"id": 4}])"},
    };
    for (const RuleCase &c : rules) {
        SCOPED_TRACE(c.json);
        const auto rule = read<PosDiscountModel>(c.json);
        EXPECT_EQ(rule.priority, c.priority);
        EXPECT_EQ(rule.isActive, c.active);
        EXPECT_TRUE(sameJson(rule.toJson()["variation_ids"], c.variations));
    }
    EXPECT_TRUE(refuses<PosDiscountModel>(R"({"variations": "1,2"})"));
    const auto rule = read<PosDiscountModel>(R"({"id": "9", "name": "Happy hour", "location_id": 2,
        "discount_type": "fixed", "discount_amount": "2.5", "starts_at": "2024-01-01 00:00", "is_active": true,
        "applicable_in_cg": 1, "brand": "Acme", "brand_id": 7, "category_id": "3", "spg": "4"})");
    EXPECT_EQ(rule.brandId, 7);
    EXPECT_EQ(rule.categoryId, 3);
    // The brand and category ids are read above but have no key in the written rule. is_active
    // came as true and is written as 1, and number texts such as "9" and "2.5" are written as
    // numbers.
    EXPECT_TRUE(sameJson(rule.toJson(), R"({"id": 9, "name": "Happy hour", "business_id": null, "location_id": 2,
        "priority": 1, "discount_type": "fixed", "discount_amount": 2.5, "starts_at": "2024-01-01 00:00",
        "ends_at": null, "is_active": 1, "applicable_in_cg": 1, "brand": "Acme", "category": null, "location": null,
        "spg": 4, "variation_ids": null})"));
}

TEST(PosProductModelTest, PartsWriteTheirKeys)
{
    EXPECT_TRUE(sameJson(PosProductSettings{true, false}.toJson(), R"({"manage_stock": true, "allow_overselling": false})"));
    // The amount came as the integer 3 and is written as a decimal.
    EXPECT_TRUE(sameJson(read<PosProductDiscount>(R"({"id": 2, "name": "Promo", "type": "fixed", "amount": 3})").toJson(),
                         R"({"id": 2, "name": "Promo", "type": "fixed", "amount": 3.0})"));
    // An unreadable id becomes 0 and does not fail the brand; the missing unit name below becomes
    // an empty text.
    EXPECT_TRUE(sameJson(read<PosProductBrand>(R"({"id": "x", "name": "B"})").toJson(), R"({"id": 0, "name": "B"})"));
    EXPECT_TRUE(sameJson(read<PosProductUnit>(R"({"id": 2})").toJson(), R"({"id": 2, "name": ""})"));
    EXPECT_TRUE(sameJson(read<PosProductCategory>(R"({"id": 3, "name": "C"})").toJson(), R"({"id": 3, "name": "C"})"));
}

} // namespace
