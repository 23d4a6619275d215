// The dialog that adds several products of the catalogue at once, against the loopback
// business server: its search and the choices it keeps.
#include "app/modules/pos/catalogue/controllers/pos_multi_product_selector_state.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

// One case takes a single selector from load to cart: three served products fill the catalogue,
// the search narrows what is shown, choices are toggled while the filter is still on, and adding
// them is checked in the cart and in the notice. The selector works over the fixture's own
// catalogue and sale, so the canned answer has to be in place before the products are loaded.
class PosMultiProductSelectorTest : public test::PosFixture
{
};

TEST_F(PosMultiProductSelectorTest, SearchFiltersByContainment_TheSelectionSurvivesTheSearch)
{
    serveOpenRegister();
    kit::Json page = kit::Json::array();
    // Only this row has a sku and only the next a barcode, so a search can be tied to the one
    // field that matches it.
    page.push_back({{"id", 1}, {"product_id", 1001}, {"variation_id", 1}, {"name", "Apple Juice"}, {"sku", "AJ-1"}, {"selling_price", 3}});
    page.push_back({{"id", 2}, {"product_id", 1002}, {"variation_id", 2}, {"name", "Water"}, {"barcode", "6281000abc"}, {"selling_price", 1}});
    page.push_back({{"id", 3}, {"product_id", 1003}, {"variation_id", 3}, {"name", "Bread"}, {"selling_price", 2}});
    answer("GET", "/products/suggestion", envelope({{"data", page}}));
    startEngine();
    test::run(catalogue->loadProducts());
    ASSERT_EQ(catalogue->products().size(), 3);

    PosMultiProductSelectorState selector(catalogue, sale);
    // Reads the filter afresh on each call, so the one helper serves before and after every
    // search.
    const auto shown = [&selector] {
        QList<qint64> ids;
        for (const PosProductModel &p : selector.filteredProducts())
            ids << p.variationId;
        return ids;
    };
    EXPECT_EQ(shown(), (QList<qint64>{1, 2, 3}));
    // Matches 6281000abc only once the outer spaces are dropped and case is ignored.
    selector.setSearchText(QStringLiteral("  ABC "));
    EXPECT_EQ(shown(), (QList<qint64>{2}));
    // "Apple Juice" has no "aj" in it; the match comes from the sku AJ-1.
    selector.setSearchText(QStringLiteral("aj"));
    EXPECT_EQ(shown(), (QList<qint64>{1}));

    // The search "aj" still stands, so 3 and 2 are toggled while hidden; 3 goes on and off again,
    // which leaves 1 and 2.
    selector.toggleSelection(1, true);
    selector.toggleSelection(3, true);
    selector.toggleSelection(3, false);
    selector.toggleSelection(2, true);
    EXPECT_EQ(selector.selectedCount(), 2);
    EXPECT_EQ(selector.selectedVariationIds(), (QVariantList{1, 2})) << "the hidden choice too, in catalogue order";
    EXPECT_EQ(test::run(selector.addSelectedProducts()), 2);
    ASSERT_EQ(sale->cart()->cartLines().size(), 2);
    EXPECT_EQ(sale->cart()->cartLines().at(0)->product().variationId, 1);
    EXPECT_EQ(sale->cart()->cartLines().at(1)->product().variationId, 2);
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, "تم", "تمت إضافة 2 منتج إلى السلة"));
}

} // namespace
