// A combo opened for editing keeps the prices the server holds, whatever the till's catalogue
// knows of its components; what cannot be worked out without a component's cost is said and
// never sent as 0. The update reaches the loopback server, which keeps its body.
#include "pos_product_form_fixture.h"

namespace {

using feedback::Kind;
using test::catalogueProduct;
using test::ProductFormTest;

const char *kUpdate = "/api/pos/v1/product-management/9";

// A combo of three of variation 77 and two of variation 78 at 5 % tax, as the edit payload
// sends it, with prices the components' costs of today need not give.
kit::Json editedCombo()
{
    return {
        {"id", 9},
        {"name", "Lunch box"},
        {"sku", "LB-1"},
        {"type", "combo"},
        {"unit_id", 1},
        {"tax", 3},
        {"product_locations", {1}},
        {"combo",
         {{"combo_variation_id", 88},
          {"item_level_purchase_price_total", 14.5},
          {"purchase_price_inc_tax", 15.23},
          {"profit_percent", 40},
          {"selling_price", 20.3},
          {"selling_price_inc_tax", 21.32},
          {"composition", {{{"variation_id", 77}, {"quantity", 3}, {"unit_id", 1}}, {{"variation_id", 78}, {"quantity", 2}, {"unit_id", nullptr}}}}}},
    };
}

class ProductFormComboEditTest : public ProductFormTest
{
protected:
    ProductFormComboEditTest()
    {
        const QByteArray free = R"({"success":true,"data":{"exists":false}})";
        server.on("POST", "/api/pos/v1/product-management/check-sku", 200, free);
        server.on("POST", "/api/pos/v1/product-management/check-name", 200, free);
        server.on("POST", "/api/pos/v1/product-management/validate-variation-skus", 200, R"({"success":true})");
        server.on("PUT", kUpdate, 200, R"({"success":true,"message":"Saved","data":{"id":9}})");
        server.on("GET", "/api/pos/v1/product-management/9/edit-data", 200, kit::dumpJson({{"data", {{"product", editedCombo()}}}}));
    }

    void openEdit()
    {
        open(QVariantMap{{QStringLiteral("product_id"), 9}});
        ASSERT_EQ(form->statusRequest(), StatusRequest::success);
    }

    // Saves; the body of the update sent, null when none went out.
    kit::Json save()
    {
        server.clearRequests();
        test::run(form->saveProduct());
        for (const test::RecordedRequest &request : server.requests())
            if (request.method == QLatin1String("PUT") && request.path == QLatin1String(kUpdate))
                return bodyOf(request);
        return nullptr;
    }

    // The prices an update body carries, by key.
    static kit::Json prices(const kit::Json &body)
    {
        kit::Json out = kit::Json::object();
        for (const char *key : {"item_level_purchase_price_total", "purchase_price_inc_tax", "profit_percent", "single_dsp",
                                "single_dsp_inc_tax", "selling_price", "selling_price_inc_tax"})
            out[key] = body.is_object() ? body.value(key, kit::Json()) : kit::Json();
        return out;
    }

    static kit::Json pricesSent(double total, double totalIncTax, double profit, double sell, double sellIncTax)
    {
        return {{"item_level_purchase_price_total", total}, {"purchase_price_inc_tax", totalIncTax}, {"profit_percent", profit},
                {"single_dsp", sell}, {"single_dsp_inc_tax", sellIncTax}, {"selling_price", sell}, {"selling_price_inc_tax", sellIncTax}};
    }
};

TEST_F(ProductFormComboEditTest, AnUntouchedComboIsSavedWithTheLoadedPricesWhateverTheTillKnows)
{
    struct Case {
        const char *name;
        std::optional<QList<PosProductModel>> catalogue; // none: no catalogue registered
        bool costsKnown;
    };
    const Case cases[] = {
        {"no catalogue", std::nullopt, false},
        {"components listed without a cost",
         QList<PosProductModel>{catalogueProduct({{"id", 77}, {"variation_id", 77}, {"name", "Rice"}}),
                                catalogueProduct({{"id", 78}, {"variation_id", 78}, {"name", "Juice"}})},
         false},
        {"components whose costs have moved since",
         QList<PosProductModel>{catalogueProduct({{"id", 77}, {"variation_id", 77}, {"name", "Rice"}, {"cost_price", 9}}),
                                catalogueProduct({{"id", 78}, {"variation_id", 78}, {"name", "Juice"}, {"cost_price", 1}})},
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A save leaves the form; one that did not is left here.
        if (kit::Container::instance().isRegistered<PosProductFormController>())
            closeForm();
        if (c.catalogue)
            openCatalogue(*c.catalogue);
        else
            ASSERT_FALSE(kit::Container::instance().isRegistered<PosProductCatalogue>());
        openEdit();

        EXPECT_EQ(form->comboProfitController()->text(), "40.0");
        EXPECT_EQ(form->comboSellController()->text(), "20.3");
        EXPECT_EQ(form->comboSellIncTaxController()->text(), "21.32");
        // A cost the till does not know is said, never shown as a 0 or summed as one.
        EXPECT_EQ(form->comboCostNotice(), c.costsKnown ? "" : "combo_component_cost_unknown");
        EXPECT_EQ(form->comboItemsPurchaseTotalText(), c.costsKnown ? "29.00" : "-");
        ASSERT_EQ(form->comboRows().size(), 2);
        EXPECT_EQ(form->comboRows().at(1).costKnown, c.costsKnown);

        const kit::Json body = save();
        EXPECT_EQ(prices(body), pricesSent(14.5, 15.23, 40, 20.3, 21.32));
        EXPECT_EQ(body.value("composition", kit::Json()),
                  kit::Json::parse(R"([{"variation_id":77,"quantity":3.0,"unit_id":1},{"variation_id":78,"quantity":2.0,"unit_id":null}])"));
        kit::Container::instance().remove<PosProductCatalogue>();
    }
}

// Without the catalogue, a change that needs the components' costs waits for them: the save
// is refused with the reason until every cost is typed, and the rule asked for then runs.
TEST_F(ProductFormComboEditTest, AChangeThatNeedsAnUnknownCostWaitsForIt)
{
    openEdit();
    type(form->comboProfitController(), QStringLiteral("50"));
    type(form->comboSellController(), QStringLiteral("28"));
    EXPECT_EQ(form->comboProfitController()->text(), "50");
    EXPECT_EQ(form->comboSellIncTaxController()->text(), "21.32");

    notices.clear();
    EXPECT_EQ(save(), kit::Json(nullptr));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("combo_prices_need_component_costs")));

    // One cost typed leaves the other unknown.
    form->editComboRowPurchasePrice(0, QStringLiteral("2"));
    EXPECT_EQ(form->comboCostNotice(), "combo_component_cost_unknown");
    EXPECT_EQ(form->comboSellIncTaxController()->text(), "21.32");
    EXPECT_EQ(save(), kit::Json(nullptr));

    // Both known: 3 × 2 + 2 × 4 = 14; the selling price typed last stands and the rest follows.
    form->editComboRowPurchasePrice(1, QStringLiteral("4"));
    EXPECT_EQ(form->comboCostNotice(), "");
    EXPECT_EQ(form->comboItemsPurchaseTotalText(), "14.00");
    EXPECT_EQ(form->comboSellController()->text(), "28");
    EXPECT_EQ(form->comboProfitController()->text(), "100.00");
    EXPECT_EQ(prices(save()), pricesSent(14, 14.7, 100, 28, 29.4));
}

} // namespace
