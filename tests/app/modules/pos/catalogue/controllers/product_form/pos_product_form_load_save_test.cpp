// Loading and saving the product form against the loopback business server.
#include "pos_product_form_fixture.h"

#include <QPointer>

namespace {

using feedback::Kind;
using test::catalogueProduct;
using test::ProductFormTest;

// The constructor scripts the server with these constants and the sent helpers below build the
// expected request lines from them, so a scripted route and the line a test expects stay the same
// text.
const char *kCheckSku = "/api/pos/v1/product-management/check-sku";
const char *kCheckName = "/api/pos/v1/product-management/check-name";
const char *kCheckVariations = "/api/pos/v1/product-management/validate-variation-skus";
const char *kCreate = "/api/pos/v1/product-management";
// Answers the SKU check and the name check alike: "exists" is false, so the value is free and the
// save goes on to its next step.
const QByteArray kFree = R"({"success":true,"data":{"exists":false}})";
// Serves both the create and the update. Its message is what the success snackbar shows, in place
// of the form's own default text.
const QByteArray kSaved = R"({"success":true,"message":"Saved","data":{"id":9}})";

// Same shape as requestLines() gives, method, one space and path, so these can be compared
// directly with what save() returns.
QString sentCheckSku() { return QStringLiteral("POST ") + QString::fromLatin1(kCheckSku); }
QString sentCheckName() { return QStringLiteral("POST ") + QString::fromLatin1(kCheckName); }
QString sentCheckVariations() { return QStringLiteral("POST ") + QString::fromLatin1(kCheckVariations); }
QString sentCreate() { return QStringLiteral("POST ") + QString::fromLatin1(kCreate); }
// A new product is looked for among the products its branch lists before it is sent.
QString listedBeforeCreate() { return QStringLiteral("GET /api/pos/v1/products/suggestion"); }
// The 9 is the id in editedProduct() and the one openEdit() passes; the three have to agree for
// the scripted routes to be hit.
QString sentUpdate() { return QStringLiteral("PUT /api/pos/v1/product-management/9"); }

// A product as the edit payload sends it.
kit::Json editedProduct()
{
    // Numbers and flags come in mixed forms: unit "2" and stock "1" as text, not_for_selling as 0.
    // The stock entry for location 9 has no match in product_locations, and the selling prices 99
    // and 1 do not follow from purchase 10 and profit 20, so a test can tell whether they were
    // taken over or worked out again.
    return {
        {"id", 9},
        {"name", "Cola"},
        {"sku", "C-1"},
        {"type", "single"},
        {"barcode_type", "EAN13"},
        {"unit_id", "2"},
        {"brand_id", 2},
        {"category_id", nullptr},
        {"sub_category_id", 6},
        {"tax", 3},
        {"enable_stock", "1"},
        {"not_for_selling", 0},
        {"alert_quantity", 8},
        {"product_locations", {1, 7}},
        {"sub_barcodes", {"a", "b", "c"}},
        {"single", {{"variation_id", 40}, {"single_dpp", 10}, {"single_dpp_inc_tax", 1}, {"profit_percent", 20}, {"single_dsp", 99}, {"single_dsp_inc_tax", 1}}},
        {"opening_stock",
         {{{"location_id", 1}, {"quantity", 2.5}, {"purchase_price", 7.5}, {"lot_number", "L1"}, {"exp_date", nullptr}, {"mfg_date", "2024-01-01"}},
          {{"location_id", 9}, {"quantity", 3}, {"purchase_price", 7.25}}}},
    };
}

// Scripts a reply for each request a save can make, so that a plain save succeeds. A test that
// wants another outcome scripts the same method and path again, relying on the later reply to take
// the place of the earlier one.
class ProductFormLoadSaveTest : public ProductFormTest
{
protected:
    // The base constructor has already run, so the server is up, the routes are set and the form's
    // lookups are scripted.
    ProductFormLoadSaveTest()
    {
        server.on("POST", kCheckSku, 200, kFree);
        server.on("POST", kCheckName, 200, kFree);
        server.on("POST", kCheckVariations, 200, R"({"success":true})");
        server.on("POST", kCreate, 200, kSaved);
        // An empty list means the branch shows no such product yet, and the create request
        // follows.
        server.on("GET", "/api/pos/v1/products/suggestion", 200, R"({"success":true,"data":[]})");
        server.on("PUT", "/api/pos/v1/product-management/9", 200, kSaved);
    }

    // Has to be called before openEdit(), because the form asks for the product as soon as it
    // opens. A status such as 500 makes the product fail while the lookups still succeed.
    void editReply(const kit::Json &product, int status = 200)
    {
        server.on("GET", "/api/pos/v1/product-management/9/edit-data", status, kit::dumpJson({{"data", {{"product", product}}}}));
    }

    // The product_id argument is what puts the form into edit mode; open() without arguments gives
    // a new product. Returns once loading has ended, whether it succeeded or failed.
    PosProductFormController &openEdit() { return open(QVariantMap{{QStringLiteral("product_id"), 9}}); }

    // Saves and gives the requests it sent, as "METHOD path".
    QStringList save()
    {
        // Drops the requests made while loading, so the list holds this save alone and index 0 is
        // its first check.
        server.clearRequests();
        // Runs the save to its end. A successful save also leaves the form's route, so from here
        // on only the server is read, not the form.
        test::run(form->saveProduct());
        return requestLines();
    }

    // The create or update is the last request of a save that goes through, so this is the product
    // as sent. After a save stopped by a check it would be that check's body instead.
    kit::Json lastBody() const { return bodyOf(server.lastRequest()); }

    // Key by key and in order, so that a missing, extra or moved key shows by name.
    static void expectSameBody(const kit::Json &actual, const kit::Json &expected, const std::string &where = "body")
    {
        // Compares the key lists first, then walks down value by value. The expectations are not
        // fatal, so one run reports each difference with its path, such as
        // body.opening_stock[0].quantity.
        if (expected.is_object() && actual.is_object()) {
            EXPECT_EQ(kit::jsonKeys(actual), kit::jsonKeys(expected)) << where;
            // A key missing from the actual body reads as null here. Where null is also the
            // expected value only the key comparison above can show the gap, so that comparison
            // must stay.
            for (auto it = expected.begin(); it != expected.end(); ++it)
                expectSameBody(actual.value(it.key(), kit::Json()), it.value(), where + "." + it.key());
        } else if (expected.is_array() && actual.is_array() && expected.size() == actual.size()) {
            // Only arrays of equal length are walked by index; with unequal lengths the branch
            // below compares them whole, so actual[i] stays in range.
            for (std::size_t i = 0; i < expected.size(); ++i)
                expectSameBody(actual[i], expected[i], where + "[" + std::to_string(i) + "]");
        } else {
            // Reached by plain values, by arrays of different length and by values whose kinds
            // differ, such as an object where null was expected.
            EXPECT_EQ(actual, expected) << where;
        }
    }
};

// ---- loading -------------------------------------------------------------------------------

TEST_F(ProductFormLoadSaveTest, CreateModeDefaults)
{
    // No arguments, so a new product. What follows comes from formData(): barcode type from
    // barcode_default, unit from settings.default_unit, and one stock row for each selected
    // branch.
    open();
    EXPECT_FALSE(form->isEditMode());
    EXPECT_EQ(form->statusRequest(), StatusRequest::success);
    EXPECT_EQ(form->productType(), "single");
    EXPECT_EQ(form->barcodeType(), "C128");
    EXPECT_EQ(form->unitId(), 1);
    EXPECT_EQ(form->alertQuantityController()->text(), "0");
    // A fatal check, because the next line takes the first element and an empty list has none.
    ASSERT_EQ(form->subBarcodeControllers().size(), 1);
    EXPECT_EQ(form->subBarcodeControllers().first()->text(), "");
    // Every branch whose id reads as a number; the one with id "x" is left out.
    EXPECT_EQ(form->selectedLocationIds(), (QList<int>{1, 7}));
    ASSERT_EQ(form->openingStockRows().size(), 2);
    EXPECT_EQ(form->openingStockRows().at(1).locationName, "North");
    EXPECT_EQ(form->openingStockRows().at(1).quantityController->text(), "0");
    // Opening a new product costs one request; the edit-data route is not touched.
    EXPECT_EQ(requestLines(), QStringList{"GET /api/pos/v1/product-management/form-data"});
}

TEST_F(ProductFormLoadSaveTest, LookupsThatFailOrLackDefaults)
{
    // Scripted before open(), since the lookups are requested on opening.
    server.on("GET", "/api/pos/v1/product-management/form-data", 500, R"({"message":"down"})");
    open();
    EXPECT_EQ(form->statusRequest(), StatusRequest::serverfailure);
    EXPECT_FALSE(form->hasFormData());
    // A failed load is told through the status alone; no snackbar appears as well.
    EXPECT_TRUE(notices.notices().isEmpty());

    // Leaving the form lets the next open() start afresh and load with the new reply, rather than
    // show the failed state again.
    closeForm();
    kit::Json bare = formData();
    // Without settings there is no default unit, and the form leaves it unset instead of taking
    // the first in the list. Without branches nothing is selected, so there are no stock rows
    // either.
    bare.erase("settings");
    bare.erase("business_locations");
    server.on("GET", "/api/pos/v1/product-management/form-data", 200, kit::dumpJson({{"data", bare}}));
    open();
    EXPECT_EQ(form->unitId(), std::nullopt);
    EXPECT_TRUE(form->selectedLocationIds().isEmpty());
    EXPECT_TRUE(form->openingStockRows().isEmpty());
}

TEST_F(ProductFormLoadSaveTest, EditModeFillsTheFormFromTheProduct)
{
    // The catalogue must be registered before the form opens, because combo components get their
    // name and cost from it during loading. It knows variation 201 but not 77.
    openCatalogue({catalogueProduct({{"id", 201}, {"variation_id", 201}, {"name", "Water"}, {"sku", "w-1"}, {"cost_price", 4}})});
    kit::Json product = editedProduct();
    // Component 77 is absent from the catalogue and so shows as "Variation 77" with an empty SKU,
    // yet its unit 2 is still named "Box" from the form's own unit list. Component 201 takes name
    // and cost from the catalogue.
    product["combo"] = {{"combo_variation_id", 88}, {"composition", {{{"variation_id", 77}, {"quantity", 2}, {"unit_id", 2}},
                                                                     {{"variation_id", 201}, {"quantity", 1}, {"unit_id", nullptr}}}}};
    editReply(product);
    openEdit();
    EXPECT_TRUE(form->isEditMode());
    EXPECT_EQ(form->statusRequest(), StatusRequest::success);
    EXPECT_EQ(form->nameController()->text(), "Cola");
    EXPECT_EQ(form->nameEnController()->text(), "");
    // The alert quantity is written with one decimal, 8 as "8.0", while the stock fields below use
    // two, 2.5 as "2.50".
    EXPECT_EQ(form->alertQuantityController()->text(), "8.0");
    EXPECT_EQ(form->barcodeType(), "EAN13");
    EXPECT_EQ(form->unitId(), 2);
    EXPECT_EQ(form->brandId(), 2);
    // A null category loads as no choice, and the sub-category 6 is kept even so.
    EXPECT_EQ(form->categoryId(), std::nullopt);
    EXPECT_EQ(form->subCategoryId(), 6);
    EXPECT_EQ(form->taxId(), 3);
    EXPECT_TRUE(form->enableStock());
    EXPECT_FALSE(form->notForSelling());
    EXPECT_EQ(form->selectedLocationIds(), (QList<int>{1, 7}));

    // The loaded entry of branch 1, a default row for branch 7, nothing for branch 9.
    ASSERT_EQ(form->openingStockRows().size(), 2);
    const PosOpeningStockEditorRow &loaded = form->openingStockRows().at(0);
    EXPECT_EQ(loaded.quantityController->text(), "2.50");
    EXPECT_EQ(loaded.purchasePriceController->text(), "7.50");
    EXPECT_EQ(loaded.lotNumberController->text(), "L1");
    EXPECT_EQ(loaded.mfgDateController->text(), "2024-01-01");
    EXPECT_EQ(form->openingStockRows().at(1).locationId, 7);
    EXPECT_EQ(form->openingStockRows().at(1).quantityController->text(), "0");

    QStringList barcodes;
    for (const kit::FormTextField *f : form->subBarcodeControllers())
        barcodes << f->text();
    EXPECT_EQ(barcodes, (QStringList{"a", "b", "c"}));

    // The selling prices follow purchase 10, profit 20 and the 5 % tax, not the payload's.
    EXPECT_EQ(form->singleDppController()->text(), "10.0");
    EXPECT_EQ(form->singleProfitController()->text(), "20.0");
    // Worked through: 10 × 1.05 = 10.50 with tax, 10 × 1.20 = 12.00 for selling, and 12 × 1.05 =
    // 12.60 for selling with tax.
    EXPECT_EQ(form->singleDppIncTaxController()->text(), "10.50");
    EXPECT_EQ(form->singleDspController()->text(), "12.00");
    EXPECT_EQ(form->singleDspIncTaxController()->text(), "12.60");

    ASSERT_EQ(form->comboRows().size(), 2);
    EXPECT_EQ(form->comboRows().at(0).name, "Variation 77");
    EXPECT_EQ(form->comboRows().at(0).sku, "");
    EXPECT_EQ(form->comboRows().at(0).unitName, "Box");
    EXPECT_EQ(form->comboRows().at(1).name, "Water");
    EXPECT_EQ(form->comboRows().at(1).purchasePriceExcTax, 4);
}

TEST_F(ProductFormLoadSaveTest, ABranchSelectedAgainGetsAFreshRow)
{
    open();
    // Typed before the branch is toggled, because a new stock row copies the purchase price that
    // stands at the moment it is made.
    type(form->singleDppController(), QStringLiteral("12.5"));
    type(form->openingStockRows().at(0).quantityController, QStringLiteral("4"));
    // Deselecting removes the branch's row together with the typed 4. Selecting it again appends
    // the branch at the end, giving 7, 1, which is why the fresh row is read at index 1.
    form->toggleLocation(1);
    EXPECT_EQ(form->selectedLocationIds(), QList<int>{7});
    form->toggleLocation(1);
    EXPECT_EQ(form->selectedLocationIds(), (QList<int>{7, 1}));
    ASSERT_EQ(form->openingStockRows().size(), 2);
    const PosOpeningStockEditorRow &fresh = form->openingStockRows().at(1);
    EXPECT_EQ(fresh.locationId, 1);
    EXPECT_EQ(fresh.quantityController->text(), "0");
    EXPECT_EQ(fresh.purchasePriceController->text(), "12.5");

    // Branch 42 is not among the lookups, so its row is named by a fallback text carrying the id.
    form->toggleLocation(42);
    EXPECT_EQ(form->openingStockRows().at(2).locationName, "فرع #42");
}

TEST_F(ProductFormLoadSaveTest, SubBarcodeFieldsNeverRunOut)
{
    open();
    type(form->subBarcodeControllers().at(0), QStringLiteral("111"));
    // Removing the only field leaves one empty field in its place, so the typed "111" goes but the
    // count stays at 1.
    form->removeSubBarcodeField(0);
    ASSERT_EQ(form->subBarcodeControllers().size(), 1);
    EXPECT_EQ(form->subBarcodeControllers().at(0)->text(), "");
    form->addSubBarcodeField();
    type(form->subBarcodeControllers().at(1), QStringLiteral("222"));
    // With two fields the removal really shortens the list, from 2 to 1.
    form->removeSubBarcodeField(1);
    EXPECT_EQ(form->subBarcodeControllers().size(), 1);
}

TEST_F(ProductFormLoadSaveTest, DropDownsShowAndSetTheChosenOption)
{
    open();
    EXPECT_EQ(form->productTypeIndex(), 0);
    EXPECT_EQ(form->barcodeTypeIndex(), 0);
    EXPECT_EQ(form->unitIndex(), 0);
    // The brand list starts with a "none" entry, so its positions are shifted by one: index 0
    // means no brand and index 1 the first brand. An unset brand therefore reads as 0.
    EXPECT_EQ(form->brandOptions(), (QStringList{"بدون", "Acme"}));
    EXPECT_EQ(form->brandIndex(), 0);
    // The tax list has no "none" entry. No tax reads as -1, and selectTax(1) further down picks
    // the second tax, id 4, without a shift.
    EXPECT_EQ(form->taxIndex(), -1);

    form->selectProductType(2);
    EXPECT_EQ(form->productType(), "combo");
    form->selectUnit(1); // its id arrives as the text "2"
    EXPECT_EQ(form->unitId(), 2);
    form->selectBrand(1);
    EXPECT_EQ(form->brandId(), 2);
    form->selectBrand(0);
    EXPECT_EQ(form->brandId(), std::nullopt);
    form->selectTax(1);
    EXPECT_EQ(form->taxId(), 4);
    EXPECT_EQ(form->taxIndex(), 1);

    // Branch chips carry parsed ids; one that does not parse is 0.
    QList<int> ids;
    for (const QVariant &location : form->locationOptions())
        ids << location.toMap().value("id").toInt();
    EXPECT_EQ(ids, (QList<int>{1, 7, 0}));
}

// ---- saving --------------------------------------------------------------------------------

TEST_F(ProductFormLoadSaveTest, ASingleProductIsCheckedAndCreated)
{
    // Opened here rather than through open(), which would drop the task holding the route's
    // result; the end of the test awaits that result.
    auto result = router().toNamedForResult(QStringLiteral("/pos-product-form"));
    // The shared member has to be set by hand, since save() works on it.
    form = kit::Container::instance().find<PosProductFormController>();
    waitUntil([&] { return form->statusRequest() == StatusRequest::success; });
    type(form->nameController(), QStringLiteral(" Cola "));
    type(form->nameEnController(), QStringLiteral(" Cola EN "));
    type(form->skuController(), QStringLiteral("C-1 "));
    form->selectBrand(1);
    form->setTaxId(3);
    // With tax 3 at 5 %, purchase 40 and profit 25 give 42.0 with tax, 50.0 for selling and 52.5
    // for selling with tax, the figures expected in the body.
    type(form->singleDppController(), QStringLiteral("40"));
    type(form->singleProfitController(), QStringLiteral("25"));
    type(form->alertQuantityController(), QStringLiteral("8"));
    type(form->subBarcodeControllers().at(0), QStringLiteral("111"));
    // Makes three fields and leaves the middle one empty. The body then holds "111" and "222":
    // blanks are skipped and the spaces around 222 trimmed.
    form->addSubBarcodeField();
    form->addSubBarcodeField();
    type(form->subBarcodeControllers().at(2), QStringLiteral(" 222 "));
    // Opening stock: 0.5 is sent, 0, -1 and letters are not; letters are refused on their field.
    type(form->openingStockRows().at(0).quantityController, QStringLiteral("0.5"));
    type(form->openingStockRows().at(0).lotNumberController, QStringLiteral(" L1 "));
    for (const QString quantity : {"abc", "0", "-1"}) {
        type(form->openingStockRows().at(1).quantityController, quantity);
        // The one entry left is branch 1 with 0.5. Zero and negative quantities are dropped
        // without a message; only text that is not a number sets an error on the field.
        EXPECT_EQ(form->buildOpeningStockPayload().size(), 1) << quantity.toStdString();
        EXPECT_EQ(form->openingStockRows().at(1).quantityController->error(), quantity == "abc" ? "please_enter_valid_quantity" : "");
    }

    // The order is fixed: SKU, name, the search in the branch's list, then the create. There is no
    // sub-SKU check for a single product.
    EXPECT_EQ(save(), (QStringList{sentCheckSku(), sentCheckName(), listedBeforeCreate(), sentCreate()}));
    EXPECT_EQ(bodyOf(server.requests().at(0)), kit::Json({{"sku", "C-1"}}));
    EXPECT_EQ(bodyOf(server.requests().at(1)), kit::Json({{"name", "Cola"}}));
    // Names and SKU arrive trimmed. The stock row of branch 1 existed before 40 was typed and
    // keeps its own purchase price, 0.0. Branch 7 still holds "-1" from the loop and is left out.
    expectSameBody(lastBody(), kit::Json{
        {"name", "Cola"}, {"name_en", "Cola EN"}, {"sku", "C-1"}, {"barcode_type", "C128"}, {"type", "single"},
        {"unit_id", 1}, {"brand_id", 2}, {"category_id", nullptr}, {"sub_category_id", nullptr}, {"tax", 3},
        {"tax_type", "exclusive"}, {"enable_stock", true}, {"not_for_selling", false}, {"alert_quantity", 8.0},
        {"product_locations", {1, 7}}, {"sub_barcodes", {"111", "222"}}, {"single_dpp", 40.0},
        {"single_dpp_inc_tax", 42.0}, {"profit_percent", 25.0}, {"single_dsp", 50.0}, {"single_dsp_inc_tax", 52.5},
        {"sku_type", "custom"}, {"product_variation", kit::Json::array()}, {"item_level_purchase_price_total", 0.0},
        {"purchase_price_inc_tax", 0.0}, {"selling_price", 0.0}, {"selling_price_inc_tax", 0.0},
        {"composition", kit::Json::array()},
        {"opening_stock", {{{"location_id", 1}, {"quantity", 0.5}, {"purchase_price", 0.0}, {"lot_number", "L1"},
                            {"exp_date", nullptr}, {"mfg_date", nullptr}}}},
    });
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "Saved"));
    // The form hands true to whoever opened it, which tells the opener that something was saved.
    EXPECT_EQ(test::run(std::move(result)), QVariant(true));
    EXPECT_EQ(router().currentRoute(), "/pos/cashier");
}

TEST_F(ProductFormLoadSaveTest, AVariableProductSendsItsGroupsAndChecksSubSkus)
{
    open();
    type(form->nameController(), QStringLiteral("Shirt"));
    form->setProductType(QStringLiteral("variable"));
    form->addVariableGroup();
    form->updateVariableGroupName(0, QStringLiteral("Size"));
    form->addVariationValue(0);
    type(form->variationValueController(0, 0), QStringLiteral("S"));
    type(form->variationSubSkuController(0, 0), QStringLiteral(" s-1 "));
    // No tax is set, so the price with tax and the one without are both 10; a profit of 50 gives a
    // selling price of 15.
    type(form->variationPurchaseIncTaxController(0, 0), QStringLiteral("10"));
    type(form->variationProfitController(0, 0), QStringLiteral("50"));
    form->addVariationValue(0);
    type(form->variationValueController(0, 1), QStringLiteral("M"));

    // No SKU was typed, so the save begins with the name check.
    EXPECT_EQ(save(), (QStringList{sentCheckName(), sentCheckVariations(), listedBeforeCreate(), sentCreate()}));
    // The check gets the sub-SKU trimmed, while the product body below carries it as typed, spaces
    // included. "M" has no sub-SKU and is not asked about. A new variation has a null id.
    EXPECT_EQ(bodyOf(server.requests().at(1)), kit::Json::parse(R"({"skus":[{"sku":"s-1","variation_id":null}]})"));
    const kit::Json body = lastBody();
    expectSameBody(body["product_variation"], kit::Json::parse(R"([{"name":"Size","variation_template_id":null,"variations":[
        {"value":"S","sub_sku":" s-1 ","default_purchase_price":10.0,"dpp_inc_tax":10.0,"profit_percent":50.0,"default_sell_price":15.0,"sell_price_inc_tax":15.0},
        {"value":"M","sub_sku":"","default_purchase_price":0.0,"dpp_inc_tax":0.0,"profit_percent":0.0,"default_sell_price":0.0,"sell_price_inc_tax":0.0}]}])"));
    EXPECT_EQ(body["type"], "variable");
    EXPECT_EQ(body["sku"], "");
}

TEST_F(ProductFormLoadSaveTest, AComboSendsItsComponentsAndComboPrices)
{
    openCatalogue({catalogueProduct({{"id", 201}, {"variation_id", 201}, {"name", "Water"}, {"sku", "w-1"},
                                     {"cost_price", 4}, {"unit", {{"id", 2}, {"name", "Box"}}}})});
    // The row details carry no product fields, so the cost 4 and unit 2 expected below come from
    // the catalogue's own product. The trailing 1 is the location TestCatalogue passes.
    server.on("GET", "/api/pos/v1/products/row/201/1", 200, R"({"success":true,"data":{}})");
    open();
    type(form->nameController(), QStringLiteral("Pack"));
    form->setProductType(QStringLiteral("combo"));
    type(form->comboSearchController(), QStringLiteral("water"));
    // Adding waits for the row details, so it has to finish before row 0 can be edited.
    test::run(form->addComboProduct(form->comboSearchResults().first()));
    form->editComboRowQuantity(0, QStringLiteral("2"));
    type(form->comboProfitController(), QStringLiteral("25"));
    // A combo still sends what stands in the single purchase field, 3.0, but its selling prices
    // come from the components: 2 × 4 = 8, plus 25 % = 10.
    type(form->singleDppController(), QStringLiteral("3"));

    EXPECT_EQ(save(), (QStringList{sentCheckName(), listedBeforeCreate(), sentCreate()}));
    const kit::Json body = lastBody();
    const kit::Json expected = kit::Json::parse(R"({"single_dpp":3.0,"single_dpp_inc_tax":0.0,"profit_percent":25.0,
        "single_dsp":10.0,"single_dsp_inc_tax":10.0,"sku_type":"custom","product_variation":[],
        "item_level_purchase_price_total":8.0,"purchase_price_inc_tax":8.0,"selling_price":10.0,"selling_price_inc_tax":10.0,
        "composition":[{"variation_id":201,"quantity":2.0,"unit_id":2}]})");
    // Collects the keys from single_dpp to the end of the body. Once that key is met the flag
    // stays set, so the result depends on the body's key order and also catches an extra key at
    // the end.
    kit::Json tail = kit::Json::object();
    bool from = false;
    for (auto it = body.begin(); it != body.end(); ++it) {
        from = from || it.key() == "single_dpp";
        if (from)
            tail[it.key()] = it.value();
    }
    expectSameBody(tail, expected);
}

TEST_F(ProductFormLoadSaveTest, AnUpdateSendsKnownVariationsByIdAndTheComboVariation)
{
    kit::Json product = editedProduct();
    product["type"] = "variable";
    product.erase("single");
    product.erase("opening_stock");
    product["combo"] = {{"combo_variation_id", 88}, {"composition", kit::Json::array()}};
    // The group id arrives as the text "5" and the variation id as the number 11; both become
    // object keys in the update.
    product["product_variations"] = kit::Json::parse(R"([{"id":"5","name":"Size","variation_template_id":3,"variations":[
        {"id":11,"variation_value_id":21,"value":"S","sub_sku":"s-1","default_purchase_price":10,"dpp_inc_tax":10.5,
         "profit_percent":20,"default_sell_price":12,"sell_price_inc_tax":12.6}]}])");
    editReply(product);
    openEdit();
    type(form->nameController(), QStringLiteral("Cola 2"));
    // With purchase 10 and the product's 5 % tax, a profit of 30 gives 13.0, and 13 × 1.05 = 13.65
    // with tax.
    type(form->variationProfitController(0, 0), QStringLiteral("30"));

    // An update skips the search in the branch's list, which belongs to new products only.
    EXPECT_EQ(save(), (QStringList{sentCheckSku(), sentCheckName(), sentCheckVariations(), sentUpdate()}));
    // The checks of an update name the product they are for; those of a new product carry no
    // product_id.
    EXPECT_EQ(bodyOf(server.requests().at(0)), kit::Json({{"sku", "C-1"}, {"product_id", 9}}));
    EXPECT_EQ(bodyOf(server.requests().at(1)), kit::Json({{"name", "Cola 2"}, {"product_id", 9}}));
    EXPECT_EQ(bodyOf(server.requests().at(2)), kit::Json::parse(R"({"skus":[{"sku":"s-1","variation_id":11}]})"));
    const kit::Json body = lastBody();
    // product_variation_edit stands where a new product has product_variation, and
    // combo_variation_id is added even though the composition is empty. With no name_en and no
    // stock entered, those two keys are absent.
    EXPECT_EQ(kit::jsonKeys(body),
              (QStringList{"name", "sku", "barcode_type", "type", "unit_id", "brand_id", "category_id", "sub_category_id", "tax",
                           "tax_type", "enable_stock", "not_for_selling", "alert_quantity", "product_locations", "sub_barcodes",
                           "single_dpp", "single_dpp_inc_tax", "profit_percent", "single_dsp", "single_dsp_inc_tax", "sku_type",
                           "product_variation_edit", "item_level_purchase_price_total", "purchase_price_inc_tax",
                           "selling_price", "selling_price_inc_tax", "combo_variation_id", "composition"}));
    expectSameBody(body["product_variation_edit"], kit::Json::parse(R"({"5":{"name":"Size","variations_edit":{"11":{
        "value":"S","sub_sku":"s-1","default_purchase_price":10.0,"dpp_inc_tax":10.5,"profit_percent":30.0,
        "default_sell_price":13.0,"sell_price_inc_tax":13.65}}}})"));
    EXPECT_EQ(body["combo_variation_id"], 88);
    EXPECT_EQ(body["sub_category_id"], 6);
}

TEST_F(ProductFormLoadSaveTest, RemoteChecksStopTheSaveInOrder)
{
    struct Case {
        const char *name;
        const char *path;
        int status;
        QByteArray reply;
        // Left empty when the save is expected to pass all the checks; only a filled one is looked
        // for among the snackbars.
        QString warning;
        QStringList sent;
    };
    const QString skuTaken = QStringLiteral("SKU مستخدم مسبقًا");
    const QString nameTaken = QStringLiteral("اسم المنتج مستخدم مسبقًا");
    const QString duplicate = QStringLiteral("يوجد SKU متكرر داخل التباينات");
    // A check that fails is treated like a taken value, so the save stops when in doubt. Only a
    // true boolean in "exists" counts, not 1, and an answer inside "data" goes before one at the
    // top. Each stop ends the list of requests at the check that caused it.
    const Case cases[] = {
        {"sku taken", kCheckSku, 200, R"({"data":{"exists":true}})", skuTaken, {sentCheckSku()}},
        {"sku check failed", kCheckSku, 500, "{}", skuTaken, {sentCheckSku()}},
        {"exists as 1 is not taken", kCheckSku, 200, R"({"exists":1})", {},
         {sentCheckSku(), sentCheckName(), sentCheckVariations(), listedBeforeCreate(), sentCreate()}},
        {"name taken, read at the top", kCheckName, 200, R"({"data":{},"exists":true})", nameTaken, {sentCheckSku(), sentCheckName()}},
        {"data's answer wins", kCheckName, 200, R"({"data":{"exists":false},"exists":true})", {},
         {sentCheckSku(), sentCheckName(), sentCheckVariations(), listedBeforeCreate(), sentCreate()}},
        {"name check failed", kCheckName, 404, "{}", nameTaken, {sentCheckSku(), sentCheckName()}},
        {"duplicate sub-SKU", kCheckVariations, 200, R"({"success":false})", duplicate,
         {sentCheckSku(), sentCheckName(), sentCheckVariations()}},
        {"variation check failed", kCheckVariations, 500, "{}", duplicate, {sentCheckSku(), sentCheckName(), sentCheckVariations()}},
        {"variation success inside data", kCheckVariations, 200, R"({"data":{"success":true}})", {},
         {sentCheckSku(), sentCheckName(), sentCheckVariations(), listedBeforeCreate(), sentCreate()}},
    };
    open();
    type(form->nameController(), QStringLiteral("Shirt"));
    type(form->skuController(), QStringLiteral("S-1"));
    form->setProductType(QStringLiteral("variable"));
    form->addVariableGroup();
    form->addVariationValue(0);
    type(form->variationSubSkuController(0, 0), QStringLiteral("s-1"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from passing checks, so the reply of the case before does not leak in.
        // The case's own reply has to be scripted last, as it replaces one of these.
        server.on("POST", kCheckSku, 200, kFree);
        server.on("POST", kCheckName, 200, kFree);
        server.on("POST", kCheckVariations, 200, R"({"success":true})");
        // The refused create keeps the form open, so all cases can share the one filled in above.
        server.on("POST", kCreate, 200, R"({"success":false})");
        server.on("POST", c.path, c.status, c.reply);
        notices.clear();
        EXPECT_EQ(save(), c.sent);
        if (!c.warning.isEmpty()) {
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", c.warning));
        }
        // A status left at loading would make the next save() return at once, as a press during a
        // save does, and the following cases would send nothing.
        EXPECT_NE(form->saveStatus(), StatusRequest::loading);
    }

    // Without a SKU and without sub-SKUs neither check is asked.
    type(form->skuController(), QString());
    // A sub-SKU of spaces alone counts as none, so the variation check is skipped.
    type(form->variationSubSkuController(0, 0), QStringLiteral("  "));
    EXPECT_EQ(save(), (QStringList{sentCheckName(), listedBeforeCreate(), sentCreate()}));
}

TEST_F(ProductFormLoadSaveTest, TheRepliesOfTheSave)
{
    struct Case {
        const char *name;
        int status;
        QByteArray reply;
        Kind kind;
        QString message;
        StatusRequest saveStatus;
    };
    const QString failed = QStringLiteral("فشل حفظ المنتج");
    // Only true in "success" or "success" in "status" counts as saved; 1 does not. A refusal shows
    // the server's message if it has one, but the 500's "boom" gives way to the form's own text.
    // The save status follows the request, so a refusal that arrived with 200 still ends as
    // success.
    const Case cases[] = {
        {"success as 1", 200, R"({"success":1,"message":"Refused"})", Kind::errorSnackbar, "Refused", StatusRequest::success},
        {"no success", 200, R"({"success":false})", Kind::errorSnackbar, failed, StatusRequest::success},
        {"server error", 500, R"({"message":"boom"})", Kind::errorSnackbar, failed, StatusRequest::serverfailure},
        {"status success", 200, R"({"status":"success"})", Kind::successSnackbar, QStringLiteral("تم حفظ المنتج بنجاح"),
         StatusRequest::success},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a newly opened form: a successful save closes it by itself, and the other
        // cases close it at the end of the loop.
        open();
        type(form->nameController(), QStringLiteral("Cola"));
        server.on("POST", kCreate, c.status, c.reply);
        notices.clear();
        QPointer<PosProductFormController> kept(form);
        save();
        // Fatal, because the next lines dereference the last notice.
        ASSERT_TRUE(notices.last());
        EXPECT_EQ(notices.last()->kind, c.kind);
        EXPECT_EQ(notices.last()->message, c.message);
        const bool closed = c.kind == Kind::successSnackbar;
        EXPECT_EQ(router().currentRoute(), closed ? "/pos/cashier" : "/pos-product-form");
        // After a success the route is gone and the controller with it, so the form may be read
        // only in this branch.
        if (!closed) {
            EXPECT_EQ(form->saveStatus(), c.saveStatus);
            // Everything typed stays.
            EXPECT_EQ(form->nameController()->text(), "Cola");
            closeForm();
        }
    }
}

TEST_F(ProductFormLoadSaveTest, LocalChecksComeFirstAndSendNothing)
{
    open();
    type(form->nameController(), QStringLiteral("   "));
    // Name and unit are both missing now, and the warning that appears is the one for the name,
    // which shows that it is checked first.
    form->setUnitId(std::nullopt);
    EXPECT_TRUE(save().isEmpty());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "أدخل اسم المنتج"));
    type(form->nameController(), QStringLiteral("Cola"));
    // A unit of 0 is refused just like no unit at all.
    for (const std::optional<int> unit : {std::optional<int>(), std::optional<int>(0)}) {
        notices.clear();
        form->setUnitId(unit);
        EXPECT_TRUE(save().isEmpty());
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "اختر الوحدة"));
        // The local checks stop before the save is marked as running, so the status never leaves
        // none.
        EXPECT_EQ(form->saveStatus(), StatusRequest::none);
    }
}

// ---- mends ---------------------------------------------------------------------------------

TEST_F(ProductFormLoadSaveTest, ASecondPressWhileSavingStartsNothing)
{
    // The delay keeps the first save waiting at its first check while the second press comes.
    server.on("POST", kCheckSku, delayed(kFree, 200));
    open();
    type(form->nameController(), QStringLiteral("Cola"));
    type(form->skuController(), QStringLiteral("C-1"));
    server.clearRequests();
    // The task runs up to its first wait as soon as it is called, so the status already reads
    // loading on the next line. That status is what turns the second press away.
    QCoro::Task<void> first = form->saveProduct();
    EXPECT_EQ(form->saveStatus(), StatusRequest::loading);
    test::run(form->saveProduct());
    // The first save is awaited last, so the request list is complete when compared. A second save
    // that had started would show as repeated lines.
    test::run(std::move(first));
    EXPECT_EQ(requestLines(), (QStringList{sentCheckSku(), sentCheckName(), listedBeforeCreate(), sentCreate()}));
}

TEST_F(ProductFormLoadSaveTest, NewVariationsOfAnEditedProductAreRefusedNotDropped)
{
    kit::Json product = editedProduct();
    product["type"] = "variable";
    // The one stored variation has id 11. Anything added in the form has no id, and the update
    // body is keyed by ids.
    product["product_variations"] = kit::Json::parse(R"([{"id":5,"name":"Size","variations":[{"id":11,"value":"S"}]}])");
    editReply(product);
    openEdit();
    const QString refusal = QStringLiteral("لا يمكن حفظ تباينات جديدة عند تعديل منتج");

    form->addVariationValue(0);
    type(form->variationValueController(0, 1), QStringLiteral("M"));
    // The refusal comes before any request, and the typed "M" is still in the form afterwards.
    EXPECT_TRUE(save().isEmpty());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", refusal));
    EXPECT_EQ(form->variationGroups().at(0).variations.at(1).value, "M");

    form->removeVariationValue(0, 1);
    // The new value was removed first, so this refusal is due to the added group alone, even
    // though it is still empty.
    form->addVariableGroup();
    notices.clear();
    EXPECT_TRUE(save().isEmpty());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", refusal));

    form->removeVariableGroup(1);
    // With only stored groups and values left the save goes through. last() needs a list that is
    // not empty, so a save that sent nothing would fail here too.
    EXPECT_EQ(save().last(), sentUpdate());
}

TEST_F(ProductFormLoadSaveTest, AProductThatFailsToLoadShowsTheFailureAndCannotBeSaved)
{
    // Only the product fails; the lookups still succeed. That is why hasFormData() is true while
    // the load as a whole counts as failed.
    editReply(editedProduct(), 500);
    openEdit();
    EXPECT_EQ(form->statusRequest(), StatusRequest::serverfailure);
    EXPECT_TRUE(form->hasFormData());
    EXPECT_FALSE(form->productLoaded());
    // With a name typed, an empty name is not what holds the save back.
    type(form->nameController(), QStringLiteral("Blank"));
    EXPECT_TRUE(save().isEmpty());

    editReply(editedProduct());
    server.clearRequests();
    form->retryLoad();
    // This works only because retryLoad() sets the status to loading before it returns; otherwise
    // the wait would end at once on the old failure.
    waitUntil([&] { return form->statusRequest() != StatusRequest::loading; });
    EXPECT_EQ(form->statusRequest(), StatusRequest::success);
    // The retry asks for the product alone and keeps the lookups it already has.
    EXPECT_EQ(requestLines(), QStringList{"GET /api/pos/v1/product-management/9/edit-data"});
    // The loaded name replaces the "Blank" typed while the product was missing.
    EXPECT_EQ(form->nameController()->text(), "Cola");
    EXPECT_EQ(save().last(), sentUpdate());
}

} // namespace
