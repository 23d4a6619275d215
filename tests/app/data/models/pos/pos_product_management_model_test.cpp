/*
 * Covers the product editor's data in both directions: the product and form data read for editing,
 * and the bodies written when a product is created or updated. The reading tests accept loosely
 * typed values but refuse containers of the wrong shape, also deep inside nested objects. The
 * writing test fills one save request, checks its create body, then changes the same request and
 * checks the update body, so its later steps build on the earlier ones.
 */
#include "app/data/models/pos/pos_product_management_model.h"
#include "pos_test_support.h"

#include <functional>
#include <gtest/gtest.h>

using postest::read;
using postest::refuses;
using postest::sameJson;

namespace {

// Scalars fall back field by field, while a list or object of the wrong kind fails the product,
// since dropping it silently would lose data on the next save.
TEST(PosProductManagementTest, EditableProductReadsLenientValuesAndStrictShapes)
{
    struct Case {
        const char *json;
        std::function<void(const PosEditableProduct &)> check;
    };
    // Builds the check for a stock row. The flag is captured by value because the returned lambda
    // outlives the call.
    auto stock = [](bool expected) { return [expected](const PosEditableProduct &p) { EXPECT_EQ(p.enableStock, expected); }; };
    const Case cases[] = {
        {R"({})",
         [](const PosEditableProduct &p) {
             // An empty object must still give a usable product: type "single", no stock keeping,
             // and no single or combo part.
             EXPECT_EQ(p.type, "single");
             EXPECT_FALSE(p.enableStock);
             EXPECT_EQ(p.alertQuantity, 0);
             EXPECT_FALSE(p.single);
             EXPECT_FALSE(p.combo);
         }},
        {R"({"enable_stock": 1})", stock(true)},
        {R"({"enable_stock": "1"})", stock(true)},
        {R"({"enable_stock": "TRUE"})", stock(true)},
        {R"({"enable_stock": true})", stock(true)},
        {R"({"enable_stock": 2})", stock(false)},
        {R"({"enable_stock": "yes"})", stock(false)},
        {R"({"enable_stock": null})", stock(false)},
        {R"({"brand_id": "7", "unit_id": "x", "category_id": "x", "alert_quantity": "5.5", "tax": 2})",
         [](const PosEditableProduct &p) {
             EXPECT_EQ(p.brandId, 7);
             // An unreadable unit becomes 0, but an unreadable category becomes none, though both
             // were sent as "x".
             EXPECT_EQ(p.unitId, 0);
             EXPECT_FALSE(p.categoryId);
             EXPECT_EQ(p.alertQuantity, 5.5);
             EXPECT_EQ(p.tax, 2);
         }},
        {R"({"product_locations": [1, "2", 3.0], "sub_barcodes": ["A", 12]})",
         [](const PosEditableProduct &p) {
             // The float 3.0 is no whole number and becomes 0, yet it keeps its place, so the list
             // still has three entries.
             EXPECT_EQ(p.productLocations, QList<qint64>({1, 2, 0}));
             EXPECT_EQ(p.subBarcodes, QStringList({"A", "12"}));
         }},
        {R"({"combo": {"combo_variation_id": "9", "selling_price": "20",
             "composition": [{"variation_id": 12.0, "quantity": "2"}, {"variation_id": "12", "unit_id": 1}]}})",
         [](const PosEditableProduct &p) {
             // A failing ASSERT leaves just this lambda, which is enough to protect the
             // dereferences below it.
             ASSERT_TRUE(p.combo);
             EXPECT_EQ(p.combo->comboVariationId, 9);
             EXPECT_EQ(p.combo->sellingPrice, 20);
             ASSERT_EQ(p.combo->composition.size(), 2);
             // The same number gives two results: the float 12.0 reads as 0, the text "12" as 12.
             EXPECT_EQ(p.combo->composition[0].variationId, 0);
             EXPECT_EQ(p.combo->composition[0].quantity, 2);
             EXPECT_EQ(p.combo->composition[1].variationId, 12);
         }},
        {R"({"product_variations": [{"id": 4, "name": "Size", "is_dummy": "1",
             "variations": [{"id": 10, "name": "Large", "sub_sku": null, "default_sell_price": "5"}]}],
             "single": {"variation_id": 3, "single_dsp": "9.5"},
             "opening_stock": [{"location_id": "1", "quantity": 4, "lot_number": null, "exp_date": "2025-01-01"}]})",
         [](const PosEditableProduct &p) {
             ASSERT_EQ(p.productVariations.size(), 1);
             const PosProductVariationGroupInput &g = p.productVariations[0];
             EXPECT_TRUE(g.isDummy);
             // A variation's value is read from the JSON key name, while the save request writes
             // it under the key value.
             EXPECT_EQ(g.variations[0].value, "Large");
             // A null sub_sku becomes an empty text and does not fail the variation.
             EXPECT_EQ(g.variations[0].subSku, QString());
             EXPECT_EQ(g.variations[0].defaultSellPrice, 5);
             EXPECT_EQ(p.single->singleDsp, 9.5);
             EXPECT_EQ(p.openingStock[0].locationId, 1);
             EXPECT_EQ(p.openingStock[0].expDate, "2025-01-01");
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        c.check(read<PosEditableProduct>(c.json));
    }
    // An absent or null-like part is one thing, a wrong shape another: single may be missing, but
    // an empty list in its place fails the product. The same goes for a number among the combo's
    // items or a list among the variation groups.
    for (const char *bad : {R"({"product_locations": "1,2"})", R"({"sub_barcodes": {}})", R"({"single": []})",
                            R"({"combo": "x"})", R"({"combo": {"composition": [1]}})", R"({"product_variations": [[]]})",
                            R"({"product_variations": [{"variations": {}}]})", R"({"opening_stock": {}})",
                            R"({"sub_unit_ids": 3})", R"({"custom_fields": []})"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(refuses<PosEditableProduct>(bad));
    }
}

TEST(PosProductManagementTest, FormDataAndEditData)
{
    const auto form = read<PosProductFormData>(R"({"product_types": [{"id": "single", "name": "Single"}],
        "barcode_types": [{"id": "C128", "name": null}], "barcode_default": null, "categories": [{"id": 3, "name": "Food"}],
        "taxes": [{"id": 1, "name": "VAT"}], "tax_attributes": {"1": {"data-rate": "15"}, "2": {}},
        "settings": {"default_unit": "4"}, "warranties": [], "product_custom_fields": [{"dropdown_options": null}]})");
    // Product types are keyed by a text id and categories by a number, and both are written back
    // in the kind they came in.
    EXPECT_TRUE(sameJson(form.productTypes[0].toJson(), R"({"id": "single", "name": "Single"})"));
    EXPECT_TRUE(sameJson(form.categories[0].toJson(), R"({"id": 3, "name": "Food"})"));
    EXPECT_EQ(form.barcodeTypes[0].name, QString());
    EXPECT_EQ(form.barcodeDefault, QString());
    // The map is keyed by the tax id as text, and the rate is read from data-rate, here the text
    // "15". Tax 2 has no such key and gets rate 0.
    EXPECT_EQ(form.taxAttributes.value("1").dataRate, 15);
    EXPECT_EQ(form.taxAttributes.value("2").dataRate, 0);
    EXPECT_EQ(form.settings.defaultUnit, 4);
    // Null settings mean default settings without a default unit, whereas settings sent as a text
    // are refused below.
    EXPECT_FALSE(read<PosProductFormData>(R"({"settings": null})").settings.defaultUnit);

    // The option lists, the tax map and its entries must have the right shape; here even a rate
    // given as a bare 15 instead of an object fails the form.
    for (const char *bad : {R"({"units": {}})", R"({"brands": ["x"]})", R"({"tax_attributes": []})",
                            R"({"tax_attributes": {"1": 15}})", R"({"settings": "x"})", R"({"warranties": 1})",
                            R"({"tailoring_styles": [1]})", R"({"product_custom_fields": [{"dropdown_options": "a"}]})"}) {
        SCOPED_TRACE(bad);
        EXPECT_TRUE(refuses<PosProductFormData>(bad));
    }

    EXPECT_EQ(read<PosProductEditData>(R"({"product": {"id": "5", "name": "Tea"}, "form": {}})").product.id, 5);
    // A null product gives a default one of type "single", while a list in its place fails.
    EXPECT_EQ(read<PosProductEditData>(R"({"product": null})").product.type, "single");
    EXPECT_TRUE(refuses<PosProductEditData>(R"({"product": []})"));
    EXPECT_TRUE(refuses<PosProductEditData>(R"({"form": "x"})"));
    // A fault inside the nested form fails the edit data as a whole.
    EXPECT_TRUE(refuses<PosProductEditData>(R"({"form": {"units": 3}})"));
}

// Builds a variation value with fixed prices, so the expected bodies can be written out by hand: 1
// plus 15 percent is 1.15, and 2 plus 15 percent is 2.3. The sub SKU is the first letter of the
// name, "L" for "Large". A missing id marks a value not yet stored.
PosProductVariationValueInput value(std::optional<qint64> id, const QString &name, std::optional<qint64> valueId = std::nullopt)
{
    PosProductVariationValueInput v;
    v.id = id;
    v.variationValueId = valueId;
    v.value = name;
    v.subSku = name.left(1);
    v.defaultPurchasePrice = 1;
    v.dppIncTax = 1.15;
    v.profitPercent = 100;
    v.defaultSellPrice = 2;
    v.sellPriceIncTax = 2.3;
    return v;
}

// Create and update send the same head fields but different variation keys: a list under
// product_variation, or a map by id under product_variation_edit.
TEST(PosProductManagementTest, CreateAndUpdateBodies)
{
    PosProductSaveRequest r;
    r.name = "Shirt";
    // The padding is there to show that the writer trims the English name.
    r.nameEn = QStringLiteral("  Shirt EN ");
    r.sku = "SH-1";
    r.barcodeType = "C128";
    r.type = "variable";
    r.unitId = 1;
    r.productLocations = {1, 2};
    r.subBarcodes = {"111"};
    r.singleDpp = 5;
    PosProductVariationGroupInput size;
    size.id = 4;
    size.name = "Size";
    size.variationTemplateId = 2;
    // Large has an id and a template value id, Small has neither; the two bodies treat them
    // differently.
    size.variations = {value(10, "Large", 7), value(std::nullopt, "Small")};
    PosProductVariationGroupInput colour;
    colour.name = "Colour";
    colour.variations = {value(std::nullopt, "Red")};
    r.productVariation = {size, colour};
    // The same group goes into both members, so the two bodies can be compared on equal data.
    r.productVariationEdit = {{4, size}};
    r.composition = {PosComboCompositionItem{12, 2, std::nullopt}};

    // The head and the price block are fragments without outer braces, joined into the full text
    // below.
    const char *head = R"("name": "Shirt", "name_en": "Shirt EN", "sku": "SH-1", "barcode_type": "C128",
        "type": "variable", "unit_id": 1, "brand_id": null, "category_id": null, "sub_category_id": null, "tax": null,
        "tax_type": "exclusive", "enable_stock": false, "not_for_selling": false, "alert_quantity": 0.0,
        "product_locations": [1, 2], "sub_barcodes": ["111"], "single_dpp": 5.0, "single_dpp_inc_tax": null,
        "profit_percent": null, "single_dsp": null, "single_dsp_inc_tax": null, "sku_type": "custom", )";
    const char *prices = R"("item_level_purchase_price_total": null, "purchase_price_inc_tax": null,
        "selling_price": null, "selling_price_inc_tax": null, )";
    // The first operand must be a std::string, as two char pointers cannot be added. Inside the
    // groups, a missing template id is written as null, but a missing variation_value_id is left
    // out, as for Small and Red. Ids 4 and 10 do not appear in a create body.
    const std::string create = std::string("{") + head + R"("product_variation": [
          {"name": "Size", "variation_template_id": 2, "variations": [
             {"value": "Large", "sub_sku": "L", "default_purchase_price": 1.0, "dpp_inc_tax": 1.15,
              "profit_percent": 100.0, "default_sell_price": 2.0, "sell_price_inc_tax": 2.3, "variation_value_id": 7},
             {"value": "Small", "sub_sku": "S", "default_purchase_price": 1.0, "dpp_inc_tax": 1.15,
              "profit_percent": 100.0, "default_sell_price": 2.0, "sell_price_inc_tax": 2.3}]},
          {"name": "Colour", "variation_template_id": null, "variations": [
             {"value": "Red", "sub_sku": "R", "default_purchase_price": 1.0, "dpp_inc_tax": 1.15,
              "profit_percent": 100.0, "default_sell_price": 2.0, "sell_price_inc_tax": 2.3}]}], )"
        + prices + R"("composition": [{"variation_id": 12, "quantity": 2.0, "unit_id": null}]})";
    EXPECT_TRUE(sameJson(r.toCreateJson(), create.c_str()));

    r.comboVariationId = 30;
    r.enableStock = true;
    // A name of nothing but blanks is empty after trimming, so the update omits the key instead of
    // sending an empty name.
    r.nameEn = QStringLiteral("   ");
    r.openingStock = {PosOpeningStockItem{1, 5, 2.5, "L1", std::nullopt, std::nullopt}};
    const kit::Json update = r.toUpdateJson();
    EXPECT_FALSE(update.contains("name_en"));
    EXPECT_FALSE(update.contains("product_variation"));
    EXPECT_EQ(update["enable_stock"], true);
    // Group and value ids become the text keys "4" and "10". Small has no id to serve as a key and
    // is left out, and the template ids are not sent in an update.
    EXPECT_TRUE(sameJson(update["product_variation_edit"], R"({"4": {"name": "Size", "variations_edit": {
        "10": {"value": "Large", "sub_sku": "L", "default_purchase_price": 1.0, "dpp_inc_tax": 1.15,
               "profit_percent": 100.0, "default_sell_price": 2.0, "sell_price_inc_tax": 2.3}}}})"));
    // The key order after the variation groups.
    std::vector<std::string> tail;
    bool after = false;
    for (auto it = update.begin(); it != update.end(); ++it) {
        // The flag is raised after this test, so product_variation_edit itself stays out of the
        // tail. The walk relies on the JSON object keeping its insertion order.
        if (after)
            tail.push_back(it.key());
        after = after || it.key() == "product_variation_edit";
    }
    EXPECT_EQ(tail, (std::vector<std::string>{"item_level_purchase_price_total", "purchase_price_inc_tax", "selling_price",
                                              "selling_price_inc_tax", "combo_variation_id", "composition", "opening_stock"}));
    // The two unset dates are written as null rather than left out.
    EXPECT_TRUE(sameJson(update["opening_stock"], R"([{"location_id": 1, "quantity": 5.0, "purchase_price": 2.5,
        "lot_number": "L1", "exp_date": null, "mfg_date": null}])"));
    // The id is set on the request by now, yet a create body must still not carry it.
    EXPECT_FALSE(r.toCreateJson().contains("combo_variation_id"));

    // An empty argument keeps the old value, so "Large" stays while the sub SKU and the purchase
    // price change. The other prices are not worked out again: the selling price with tax remains
    // 2.3.
    const PosProductVariationValueInput changed = value(10, "Large", 7).copyWith(std::nullopt, QStringLiteral("XL"), 3.0);
    EXPECT_EQ(changed.id, 10);
    EXPECT_EQ(changed.variationValueId, 7);
    EXPECT_EQ(changed.value, "Large");
    EXPECT_EQ(changed.subSku, "XL");
    EXPECT_EQ(changed.defaultPurchasePrice, 3);
    EXPECT_EQ(changed.sellPriceIncTax, 2.3);
}

} // namespace
