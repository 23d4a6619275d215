// Combo components of the product form, found in the catalogue's loaded page and priced
// from their row details on the loopback server.
#include "pos_product_form_fixture.h"

namespace {

using test::catalogueProduct;
using test::ProductFormTest;

// A null sku leaves the key out, which is not the same as an empty sku. The fields of extra are
// written last, so they can also replace those set here.
kit::Json row(int variationId, const char *name, const char *sku, kit::Json extra = kit::Json::object())
{
    kit::Json j = {{"id", variationId}, {"variation_id", variationId}, {"name", name}};
    if (sku)
        j["sku"] = sku;
    for (auto it = extra.begin(); it != extra.end(); ++it)
        j[it.key()] = it.value();
    return j;
}

// Every test starts with the catalogue filled and the form open on a new combo without components.
// A test sets the row details it wants, finds a product through the search field as a user would,
// and adds it. Costs and units come from those details or, failing them, from the catalogue.
class ProductFormComboTest : public ProductFormTest
{
protected:
    ProductFormComboTest()
    {
        QList<PosProductModel> products;
        // Variations 101 to 125, odd ones named Cola Zero and even ones Diet COLA, have neither
        // sku, cost nor unit. They outnumber the search limit and serve as the products of which
        // no cost is known.
        for (int i = 1; i <= 25; ++i)
            products << catalogueProduct(row(100 + i, i % 2 ? "Cola Zero" : "Diet COLA", nullptr));
        // Only the sku contains "cola", so Water shows that the sku is searched. Its cost of 4 and
        // its unit Box are what the form falls back on when the details lack them.
        products << catalogueProduct(row(201, "Water", "x-cola-2", {{"cost_price", 4}, {"unit", {{"id", 2}, {"name", "Box"}}}}));
        // Has both a cost and a cost with tax, to show which of them the catalogue's fallback
        // prefers.
        products << catalogueProduct(row(202, "Chips", "", {{"final_cost_price", 3}, {"cost_price", 2}}));
        products << catalogueProduct(row(203, "Bread", "b-1", {{"cost_price", 1.25}}));
        products << catalogueProduct(kit::Json{{"name", "No id"}});
        // The catalogue must be there before the form searches it, and the product type is set
        // last, on the form that has just been opened.
        openCatalogue(products);
        open();
        form->setProductType(QStringLiteral("combo"));
    }

    // The details the catalogue fetches for a variation.
    void details(int variationId, kit::Json data, int delayMs = 0)
    {
        // The path carries the variation id. A delay keeps the request under way, so a test can
        // act before the answer is in.
        server.on("GET", QStringLiteral("/api/pos/v1/products/row/%1/1").arg(variationId),
                  delayed(kit::dumpJson({{"success", true}, {"data", data}}), delayMs));
    }

    const PosProductModel &hit(const QString &name)
    {
        // Gives the first hit with exactly this name; several products share the name Cola Zero.
        for (const PosProductModel &p : form->comboSearchResults())
            if (p.name == name)
                return p;
        ADD_FAILURE() << "no hit " << name.toStdString();
        return form->comboSearchResults().first();
    }

    void add(const QString &search, const QString &name)
    {
        type(form->comboSearchController(), search);
        test::run(form->addComboProduct(hit(name)));
    }
};

TEST_F(ProductFormComboTest, SearchMatchesNameOrSkuInAnyCaseUpToTwenty)
{
    type(form->comboSearchController(), QStringLiteral("  cOLa "));
    // 25 names and the sku of Water match, 26 in all. The list is cut to the first 20 in the
    // catalogue's order, which are 101 to 120.
    ASSERT_EQ(form->comboSearchResults().size(), 20);
    EXPECT_EQ(form->comboSearchResults().first().variationId, 101);
    EXPECT_EQ(form->comboSearchResults().last().variationId, 120);

    type(form->comboSearchController(), QStringLiteral("X-COLA"));
    ASSERT_EQ(form->comboSearchResults().size(), 1);
    EXPECT_EQ(form->comboSearchResults().first().name, "Water");

    // A blank term finds nothing, where an empty text taken literally would match every product.
    type(form->comboSearchController(), QStringLiteral(" "));
    EXPECT_TRUE(form->comboSearchResults().isEmpty());
}

TEST_F(ProductFormComboTest, AddingTakesTheCostAndUnitInThisOrder)
{
    struct Case {
        const char *name;
        const char *product;
        std::optional<kit::Json> details; // none: the request fails
        double cost;
        std::optional<int> unitId;
        QString unitName;
    };
    // The details go before the catalogue, and in each the cost without tax goes before the cost
    // with tax. When the details give only the latter, their tax is taken out: 6.9 / 1.15 = 6.
    // With no tax rate, 12 stays 12. The unit follows the same order, but a blank name in the
    // details leaves the catalogue's name beside the new id.
    const Case cases[] = {
        // The cost is without tax; the final cost carries the tax.
        {"details' cost, not its cost with tax", "Water", kit::Json{{"final_cost_price", 6.9}, {"cost_price", 6}, {"tax_rate", 15}}, 6, 2, "Box"},
        {"details' cost", "Water", kit::Json{{"final_cost_price", 0}, {"cost_price", 9}}, 9, 2, "Box"},
        {"details' cost with tax alone, less its tax", "Water", kit::Json{{"final_cost_price", 6.9}, {"tax_rate", 15}}, 6, 2, "Box"},
        {"details' cost with tax alone, untaxed", "Water", kit::Json{{"final_cost_price", 12}}, 12, 2, "Box"},
        {"catalogue's cost before its cost with tax", "Chips", kit::Json::object(), 2, std::nullopt, ""},
        {"catalogue's cost", "Water", kit::Json::object(), 4, 2, "Box"},
        {"nothing known", "Cola Zero", kit::Json::object(), 0, std::nullopt, ""},
        {"failed details", "Water", std::nullopt, 4, 2, "Box"},
        {"details' unit, blank name", "Water", kit::Json{{"unit", {{"id", 1}, {"name", " "}}}}, 4, 1, "Box"},
        {"details' unit", "Water", kit::Json{{"unit", {{"id", 1}, {"name", "Piece"}}}}, 4, 1, "Piece"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case needs an empty combo. Water left over from the case before would only have
        // its quantity raised and would keep its old cost.
        while (!form->comboRows().isEmpty())
            form->removeComboRow(0);
        type(form->comboSearchController(), QString::fromUtf8(c.product));
        // Kept as a copy, because the add empties the search results that the hit comes from.
        const PosProductModel product = hit(QString::fromUtf8(c.product));
        // An empty object is a successful answer that knows nothing, unlike the failed request of
        // the other branch; both fall back on the catalogue.
        if (c.details)
            details(int(product.variationId), *c.details);
        else
            server.on("GET", QStringLiteral("/api/pos/v1/products/row/%1/1").arg(product.variationId), 500, "{}");
        test::run(form->addComboProduct(product));
        ASSERT_EQ(form->comboRows().size(), 1);
        const PosComboEditorRow &added = form->comboRows().first();
        EXPECT_EQ(added.purchasePriceExcTax, c.cost);
        EXPECT_EQ(added.unitId, c.unitId);
        EXPECT_EQ(added.unitName, c.unitName);
        EXPECT_EQ(added.quantity, 1);
        EXPECT_EQ(form->comboSearchController()->text(), "");
        EXPECT_TRUE(form->comboSearchResults().isEmpty());
    }
}

TEST_F(ProductFormComboTest, AnAddOfAComponentAlreadyThereOrOnItsWayMerges)
{
    // The 300 ms delay holds the first add in its request while the second one is made.
    details(201, kit::Json::object(), 300);
    type(form->comboSearchController(), QStringLiteral("water"));
    const PosProductModel water = hit(QStringLiteral("Water"));
    // Two adds while the details are on their way: one row of two.
    QCoro::Task<void> first = form->addComboProduct(water);
    // The second add finds the component on its way and joins it. Both tasks are run to their end
    // before the rows are counted.
    test::run(form->addComboProduct(water));
    test::run(std::move(first));
    ASSERT_EQ(form->comboRows().size(), 1);
    EXPECT_EQ(form->comboRows().first().quantity, 2);
    EXPECT_EQ(server.requestCount(), 2); // the form data and one details request

    // The row exists by now, so a third add raises its quantity without asking for the details
    // again.
    test::run(form->addComboProduct(water));
    ASSERT_EQ(form->comboRows().size(), 1);
    EXPECT_EQ(form->comboRows().first().quantity, 3);
    EXPECT_EQ(server.requestCount(), 2);

    // A product without any id is not added, and the hits stay.
    type(form->comboSearchController(), QStringLiteral("no id"));
    test::run(form->addComboProduct(hit(QStringLiteral("No id"))));
    EXPECT_EQ(form->comboRows().size(), 1);
    // The hit stays listed, unlike after an add that succeeds, which empties the field and the
    // results.
    EXPECT_EQ(form->comboSearchResults().size(), 1);
}

TEST_F(ProductFormComboTest, ComponentsSetTheComboPrices)
{
    form->setTaxId(4); // 10 %
    // The details are empty, so the costs are the catalogue's: 4 for Water and 1.25 for Bread.
    details(201, kit::Json::object());
    details(203, kit::Json::object());
    add(QStringLiteral("water"), QStringLiteral("Water"));
    add(QStringLiteral("bread"), QStringLiteral("Bread"));
    form->editComboRowQuantity(0, QStringLiteral("3"));
    form->editComboRowQuantity(1, QStringLiteral("2"));
    // 3 × 4 + 2 × 1.25 = 14.50.
    EXPECT_EQ(form->comboItemsPurchaseTotalText(), "14.50");
    type(form->comboProfitController(), QStringLiteral("40"));
    // 14.50 with 40 % profit is 20.30, and 10 % tax makes that 22.33. The purchase total with the
    // same tax is 15.95.
    EXPECT_EQ(form->comboSellController()->text(), "20.30");
    EXPECT_EQ(form->comboSellIncTaxController()->text(), "22.33");
    EXPECT_EQ(form->comboPurchaseTotalController()->text(), "14.50");
    EXPECT_EQ(form->comboPurchaseIncTaxController()->text(), "15.95");

    // Quantities at or below 0, prices below 0 and what cannot be read are refused on their
    // row, which keeps its numbers and the combo its prices; a number taken clears the refusal.
    for (const QString text : {"0", "-3", "abc", ""}) {
        form->editComboRowQuantity(0, text);
        // The refused text does not reach the row's number: the 3 typed before stays, and only the
        // error changes.
        EXPECT_EQ(form->comboRows().at(0).quantity, 3) << text.toStdString();
        EXPECT_EQ(form->comboRows().at(0).quantityError, "please_enter_valid_quantity") << text.toStdString();
    }
    const QString before = form->comboPurchaseTotalController()->text();
    // "1,5" is refused as unreadable and not taken for 1.5 or 15. A negative number can be read,
    // so it gets a message of its own.
    for (const auto &[text, refusal] : {std::pair{"-5", "price_cannot_be_negative"}, {"abc", "please_enter_valid_amount"}, {"1,5", "please_enter_valid_amount"}}) {
        form->editComboRowPurchasePrice(1, QString::fromUtf8(text));
        EXPECT_EQ(form->comboRows().at(1).purchasePriceError, refusal) << text;
        EXPECT_EQ(form->comboItemsPurchaseTotalText(), "14.50") << text;
        EXPECT_EQ(form->comboPurchaseTotalController()->text(), before) << text;
    }
    // Arabic-Indic digits for 2 and 2.5 are read as numbers. The total becomes 2 × 4 + 2 × 2.5 =
    // 13.00, and both refusals are gone.
    form->editComboRowQuantity(0, QStringLiteral("٢"));
    form->editComboRowPurchasePrice(1, QStringLiteral("٢٫٥"));
    EXPECT_EQ(form->comboRows().at(0).quantityError, "");
    EXPECT_EQ(form->comboRows().at(1).purchasePriceError, "");
    EXPECT_EQ(form->comboRows().at(1).purchasePriceExcTax, 2.5);
    EXPECT_EQ(form->comboItemsPurchaseTotalText(), "13.00");

    // A new unit changes no price.
    const QString sell = form->comboSellController()->text();
    // Row 0 is Water, which came in with unit 2, Box. The form's first unit replaces both the id
    // and the name.
    form->selectComboRowUnit(0, 0);
    EXPECT_EQ(form->comboRows().at(0).unitId, 1);
    EXPECT_EQ(form->comboRows().at(0).unitName, "Piece");
    EXPECT_EQ(form->comboSellController()->text(), sell);

    // The last row goes first, so that index 0 is still valid for the second call. With no
    // components left, the total and the selling prices return to zero.
    form->removeComboRow(1);
    form->removeComboRow(0);
    EXPECT_EQ(form->comboItemsPurchaseTotalText(), "0.00");
    EXPECT_EQ(form->comboSellController()->text(), "0.00");
    EXPECT_EQ(form->comboSellIncTaxController()->text(), "0.00");
}

// Two components whose details give their cost and their cost with 15 % VAT: the column
// "purchase price without tax" shows the cost, and the combo's purchase price with tax, shown
// and sent, adds the VAT once.
TEST_F(ProductFormComboTest, TheCombosCostIsTaxedOnce)
{
    // The fixture has already opened a form, whose data lacks the 15 % tax. It is closed so that
    // the next one loads the data changed below.
    closeForm();
    kit::Json data = formData();
    data["taxes"].push_back({{"id", 6}, {"name", "VAT 15"}});
    // A tax is in two places: the list holds its id and name, and the attributes hold its rate
    // under the id as a text key. Both are needed for setTaxId(6) to have a rate to work with.
    data["tax_attributes"]["6"] = {{"data-rate", 15}};
    server.on("GET", "/api/pos/v1/product-management/form-data", 200, kit::dumpJson({{"data", data}}));
    open();
    form->setProductType(QStringLiteral("combo"));
    form->setTaxId(6);
    // Each cost with tax is the plain cost plus 15 %: 6.90 from 6 and 3.45 from 3. Taking these
    // for costs without tax would tax them a second time.
    details(201, {{"cost_price", 6}, {"final_cost_price", 6.9}, {"tax_rate", 15}});
    details(203, {{"cost_price", 3}, {"final_cost_price", 3.45}, {"tax_rate", 15}});
    add(QStringLiteral("water"), QStringLiteral("Water"));
    add(QStringLiteral("bread"), QStringLiteral("Bread"));

    ASSERT_EQ(form->comboRows().size(), 2);
    EXPECT_EQ(form->comboRows().at(0).purchasePriceExcTax, 6);
    EXPECT_EQ(form->comboRows().at(1).purchasePriceExcTax, 3);
    EXPECT_EQ(form->comboItemsPurchaseTotalText(), "9.00");
    EXPECT_EQ(form->comboPurchaseTotalController()->text(), "9.00");
    // 9 × 1.15 = 10.35. Had the costs with tax been summed, the 10.35 would be taxed again to
    // 11.90.
    EXPECT_EQ(form->comboPurchaseIncTaxController()->text(), "10.35");
    // The request is built without being sent, to check that the numbers that would go out agree
    // with the texts shown.
    const PosProductSaveRequest request = form->buildRequest();
    EXPECT_EQ(request.itemLevelPurchasePriceTotal, 9);
    EXPECT_EQ(request.purchasePriceIncTax, 10.35);

    // The bread alone: its 3.00 with tax is 3.45, not 3.97.
    form->removeComboRow(0);
    EXPECT_EQ(form->comboPurchaseIncTaxController()->text(), "3.45");
}

} // namespace
