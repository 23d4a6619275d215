// The grid's search field against the loopback server in virtual time: a scanned code goes to
// the cart 80 ms after its last character, a typed word becomes a search, and the server's
// suggestion counts only when it carries exactly the typed code.
#include "app/core/class/crud.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/pos/catalogue/bindings/pos_product_form_binding.h"
#include "app/modules/pos/catalogue/controllers/product_form/pos_product_form_controller.h"
#include "kit/form_text_field.h"
#include "kit/router.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_list_view_state.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// The product id is the variation id plus 1000, so row 1 has product 1001. A lookup that used the
// product id by mistake would miss the row paths served here, which carry the variation id.
kit::Json row(qint64 variationId, const char *name, const char *sku)
{
    return {{"id", variationId}, {"product_id", variationId + 1000}, {"variation_id", variationId}, {"name", name}, {"sku", sku},
            {"selling_price", 10}, {"selling_price_inc_tax", 10}, {"qty_available", 5}};
}

// Each test starts with two products loaded, Cola (ABC-1) and Tea (T-2), with the view state
// joined to the fixture's catalogue and sale, and with an empty request log. Scans are driven
// through searchEdited and searchSubmitted, and their results are read from the cart, the
// catalogue's query and the two signal spies.
class PosProductListViewStateTest : public test::PosFixture
{
protected:
    void SetUp() override
    {
        // The answers are registered before startEngine, because the catalogue's first load
        // already needs them.
        serveOpenRegister();
        answer("GET", "/products/suggestion", envelope({row(1, "Cola", "ABC-1"), row(2, "Tea", "T-2")}));
        answer("GET", "/products/row/1/1", envelope(row(1, "Cola", "ABC-1")));
        answer("GET", "/products/row/2/1", envelope(row(2, "Tea", "T-2")));
        startEngine();
        // The first load must be over before a test begins. Otherwise its late answer could change
        // the products, and its request could land in the log after it is cleared.
        ASSERT_TRUE(waitUntil([this] { return catalogue->products().size() == 2; }));
        state.setCatalogue(catalogue);
        state.setSaleController(sale);
        // Tests count requests from zero, so those of the start-up are dropped.
        server.clearRequests();
    }
    // What the server suggests for a code the loaded page does not know.
    void suggest(const kit::Json &rows) { answer("GET", "/products/suggestion", {{"success", true}, {"data", {{"data", rows}}}}); }
    int cartLines() const { return int(sale->cart()->cartLines().size()); }
    // The index is not checked here, so a caller first asserts how many lines the cart has.
    double quantityOf(int line) const { return sale->cart()->cartLines()[line]->quantity(); }

    // Members are built in this order and destroyed in reverse: the virtual clock is there before
    // the state and outlives it, and the spies, which need the state's address, come after it.
    test::VirtualTime time;
    PosProductListViewState state;
    QSignalSpy cleared{&state, &PosProductListViewState::clearFieldRequested};
    QSignalSpy focused{&state, &PosProductListViewState::focusRequested};
};

TEST_F(PosProductListViewStateTest, AScannedCodeAndAPauseAddsOnceEmptiesTheFieldAndKeepsTheFocus)
{
    // Five edits 20 ms apart put the end of the loop 100 ms after the first character but only 20
    // ms after the last. The empty cart below therefore shows that each edit starts the 80 ms
    // pause afresh.
    for (const char *typed : {"A", "AB", "ABC", "ABC-", "ABC-1"}) {
        state.searchEdited(QString::fromLatin1(typed));
        time.advance(20);
    }
    EXPECT_EQ(cartLines(), 0) << "still typing";
    // Together with the 20 ms after the last edit this makes exactly 80 ms.
    time.advance(60);
    // The line comes from an answer of the server, so real events have to run. Waiting for
    // scanBusy to drop as well makes sure the scan has ended before the signals are counted.
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1 && !state.scanBusy(); }));
    // Gives a second add, if one were under way, the chance to show.
    test::processEvents(30);
    EXPECT_EQ(sale->cart()->cartLines()[0]->product().name, "Cola");
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_GE(focused.count(), 1);
    // Runs the clock far past the pause, so a search still waiting on a timer would start now and
    // fail the checks below.
    time.advance(1000);
    test::processEvents(30);
    EXPECT_EQ(catalogue->searchQuery(), QString());
    EXPECT_TRUE(requestsTo("GET", "/products/suggestion").isEmpty()) << "no search, no suggestion lookup";
}

TEST_F(PosProductListViewStateTest, EnterWithin80msAddsOnce)
{
    // The edit starts the 80 ms pause and Enter comes 30 ms into it, so two triggers compete for
    // one code. The blanks around the submitted text must not stop it from matching T-2.
    state.searchEdited(QStringLiteral("T-2"));
    time.advance(30);
    state.searchSubmitted(QStringLiteral(" T-2 "));
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1 && !state.scanBusy(); }));
    // Goes well past the moment when the edit's own pause would have ended, which is when a second
    // add would happen.
    time.advance(200);
    test::processEvents(50);
    ASSERT_EQ(cartLines(), 1);
    // The quantity is checked besides the number of lines, since a repeated add could raise it
    // without making a new line.
    EXPECT_DOUBLE_EQ(quantityOf(0), 1);
}

TEST_F(PosProductListViewStateTest, ATextWithoutAnExactCodeBecomesASearch)
{
    struct Case {
        const char *name;
        const char *typed;
        kit::Json suggestion;
    };
    // Each case offers a text that comes close to a product without being its code: the code in
    // lower case, the start of the name, and a text for which the server has nothing.
    const Case cases[] = {
        {"another letter case is not the code", "abc-1", kit::Json::array({row(1, "Cola", "ABC-1")})},
        {"a suggestion for the first letters", "Co", kit::Json::array({row(1, "Cola", "ABC-1")})},
        {"nothing suggested", "zzz", kit::Json::array()},
    };
    // The state, cart and spies are not reset between cases, so the zero counts below hold for all
    // the cases run so far.
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        suggest(k.suggestion);
        state.searchEdited(QString::fromLatin1(k.typed));
        // Exactly the scan pause: the text is first tried as a code, and only when that fails does
        // it become the search query.
        time.advance(80);
        ASSERT_TRUE(waitUntil([this, &k] { return catalogue->searchQuery() == QString::fromLatin1(k.typed); }));
        EXPECT_EQ(cartLines(), 0);
        EXPECT_EQ(cleared.count(), 0);
    }
    // A suggestion that carries the code exactly is a scan.
    suggest(kit::Json::array({row(9, "Juice", "J-9")}));
    // The add fetches the product's row, so this answer is needed besides the suggestion. J-9 is
    // not one of the fixture's two products and can only come from what the server suggests.
    answer("GET", "/products/row/9/1", envelope(row(9, "Juice", "J-9")));
    state.searchSubmitted(QStringLiteral("J-9"));
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1; }));
    EXPECT_EQ(sale->cart()->cartLines()[0]->product().name, "Juice");
}

// A code scanned while the catalogue is loaded again (as the till opens, or a filter changes:
// the loaded products are empty until the answer is in) is looked for in what that load brings:
// it reaches the cart and is never taken for a search.
TEST_F(PosProductListViewStateTest, ACodeScannedWhileTheCatalogueLoadsAgainIsLookedUpInWhatTheLoadBrings)
{
    // The answer brings the same two products but takes 300 ms, which leaves time to scan while
    // the list is empty.
    test::ScriptedReply slow{200, kit::dumpJson(envelope({row(1, "Cola", "ABC-1"), row(2, "Tea", "T-2")}))};
    slow.delayMs = 300;
    // Registered on the server directly, and so with the full path, because the reply carries a
    // delay.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/suggestion"), slow);
    catalogue->reload();
    // These two checks make sure that the scan really falls into the load. With products still
    // present, the test would pass through the ordinary lookup and prove nothing.
    ASSERT_EQ(catalogue->productsStatus(), StatusRequest::loading);
    ASSERT_TRUE(catalogue->products().isEmpty());
    state.searchSubmitted(QStringLiteral("T-2"));
    // The condition itself moves the virtual clock by one kLoadLookMs at each poll, so timers that
    // wait for the load get to run while the delayed answer is on its way. It also ends when a
    // search query appears, so that a wrong turn fails below with its own message and not as a
    // timeout.
    ASSERT_TRUE(waitUntil([this] {
        time.advance(PosProductController::kLoadLookMs);
        return (cartLines() == 1 && !state.scanBusy()) || !catalogue->searchQuery().isEmpty();
    }));
    EXPECT_EQ(catalogue->searchQuery(), QString()) << "the code became a search";
    ASSERT_EQ(cartLines(), 1);
    EXPECT_EQ(sale->cart()->cartLines()[0]->product().name, "Tea");
}

TEST_F(PosProductListViewStateTest, BlanksClearTheSearchAndClearingTheFiltersResetsEachThatIsSet)
{
    catalogue->searchProducts(QStringLiteral("tea"));
    // Three blanks count as no text: the query is empty at once, without the clock having moved.
    state.searchEdited(QStringLiteral("   "));
    EXPECT_EQ(catalogue->searchQuery(), QString());
    // Lets any reload that the two query changes put off start now, and the wait below lets it
    // finish, so that it is not counted among the filters' requests.
    time.advance(600);
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success; }));
    server.clearRequests();

    catalogue->filterByCategory(4);
    catalogue->toggleLowStockFilter();
    // Each of the two filters reloads the list once. Both requests must be in before the log is
    // cleared again, or a late one would be counted for clearFilters.
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success; }));
    server.clearRequests();
    state.clearFilters();
    ASSERT_TRUE(server.waitForRequests(2));
    // Leaves room for a third request to arrive before the count. The search is already empty, so
    // resetting it must not cause one.
    test::processEvents(50);
    EXPECT_EQ(requestsTo("GET", "/products/suggestion").size(), 2) << "one reload per filter that changed";
    EXPECT_FALSE(catalogue->selectedCategoryId());
    EXPECT_FALSE(catalogue->lowStockOnly());
    // The spy has counted since the test began, so the blank edit and clearFilters together ask
    // only once for the field to be emptied.
    EXPECT_EQ(cleared.count(), 1);
}

TEST_F(PosProductListViewStateTest, ACardTapAddsTheProductsCurrentRow)
{
    // The fetched row has another name than the card in the grid, so the name in the cart tells
    // which of the two was added.
    answer("GET", "/products/row/2/1", envelope(row(2, "Tea (fresh row)", "T-2")));
    // The position is looked up, not assumed. With two products in the grid, the other one is at 1
    // - teaRow.
    const int teaRow = catalogue->filteredProducts().at(0).variationId == 2 ? 0 : 1;
    state.addShownProduct(teaRow);
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1; }));
    EXPECT_EQ(sale->cart()->cartLines()[0]->product().name, "Tea (fresh row)");
    // A failed row fetch still adds the card's product, with the catalogue's message.
    answer("GET", "/products/row/1/1", {{"message", "x"}}, 500);
    state.addShownProduct(1 - teaRow);
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 2; }));
    EXPECT_EQ(sale->cart()->cartLines()[1]->product().name, "Cola");
    EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, QStringLiteral("error_title"), QStringLiteral("failed_to_load_product")));
}

// A cashier's round: filter by category, scan a SKU into the cart, make a combo of two grid
// products in the product form opened from the cashier screen, and find it in the grid after
// the reload that follows the form's `true`.
TEST_F(PosProductListViewStateTest, ACashierFiltersScansMakesAComboOfGridProductsAndFindsItAfterTheReload)
{
    // Extends a plain row with what this test needs: a category to filter by and a cost of 2, from
    // which the combo's price is worked out.
    auto drink = [](qint64 id, const char *name, const char *sku, qint64 category) {
        kit::Json p = row(id, name, sku);
        p["category"] = {{"id", category}, {"name", "Category"}};
        p["cost_price"] = 2;
        return p;
    };
    // The server sends all three products whatever the filter. Two are in category 4 and Chips is
    // in 5, so the two shown further down are the result of the catalogue's own filtering.
    const kit::Json page = kit::Json::array({drink(1, "Cola", "ABC-1", 4), drink(2, "Tea", "T-2", 4), drink(3, "Chips", "S-3", 5)});
    answer("GET", "/products/suggestion", envelope(page));
    catalogue->filterByCategory(4);
    // The status may still be success from the earlier load, so the three products are awaited
    // too.
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success && catalogue->products().size() == 3; }));
    ASSERT_EQ(catalogue->filteredProducts().size(), 2);

    state.searchSubmitted(QStringLiteral("T-2"));
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1 && !state.scanBusy(); }));
    EXPECT_EQ(sale->cart()->cartLines()[0]->product().name, "Tea");

    // The add-product action: the form on its own route over the cashier screen.
    kit::Container &di = kit::Container::instance();
    di.put(std::make_unique<Crud>(), true);
    di.put(std::make_unique<CrudJson>(), true);
    di.lazyPut<PosProductCatalogue>([] { return std::make_unique<PosRegisteredProductCatalogue>(); }, true);
    kit::Router *router = di.put(std::make_unique<kit::Router>(di), true);
    router->setRoutes({{QStringLiteral("/pos/cashier"), QUrl(QStringLiteral("qrc:/test/cashier"))},
                       {QStringLiteral("/pos-product-form"), QUrl(QStringLiteral("qrc:/test/form")), {&PosProductFormBinding::dependencies}}});
    // Puts the cashier screen at the bottom of the stack, so that the form opens on top of it and
    // has a screen to return to when it closes.
    router->offAllNamed(QStringLiteral("/pos/cashier"));
    answer("GET", "/product-management/form-data",
           {{"data",
             {{"product_types", {{{"id", "single"}, {"name", "Single"}}, {{"id", "combo"}, {"name", "Combo"}}}},
              {"units", kit::Json::array({{{"id", 1}, {"name", "Piece"}}})},
              {"business_locations", kit::Json::array({{{"id", 1}, {"name", "Main"}}})},
              {"settings", {{"default_unit", 1}}}}}});
    answer("POST", "/product-management/check-name", {{"success", true}, {"data", {{"exists", false}}}});
    answer("POST", "/product-management", {{"success", true}, {"message", "Saved"}, {"data", {{"id", 90}}}});
    // The task is held and not run to its end here: it finishes only when the form closes, which
    // is after the save. It is awaited further down for the form's result.
    QCoro::Task<QVariant> formResult = router->toNamedForResult(QStringLiteral("/pos-product-form"));
    PosProductFormController *form = di.find<PosProductFormController>();
    ASSERT_NE(form, nullptr);
    // The form loads its data first; typing before that is done could be overwritten by the
    // answer.
    ASSERT_TRUE(waitUntil([form] { return form->statusRequest() != StatusRequest::loading; }));
    auto type = [](kit::FormTextField *field, const QString &text) {
        field->edit(text, int(text.size()), int(text.size()), int(text.size()));
    };
    type(form->nameController(), QStringLiteral("Tea and cola"));
    form->setProductType(QStringLiteral("combo"));
    // The terms differ in letter case from the names Cola and Tea, and each must find exactly one
    // product of the grid's page.
    for (const QString &term : {QStringLiteral("cola"), QStringLiteral("TEA")}) {
        type(form->comboSearchController(), term);
        ASSERT_EQ(form->comboSearchResults().size(), 1) << term.toStdString();
        test::run(form->addComboProduct(form->comboSearchResults().first()));
    }
    type(form->comboProfitController(), QStringLiteral("25"));
    server.clearRequests();
    test::run(form->saveProduct());
    ASSERT_EQ(requestsTo("POST", "/product-management").size(), 1);
    const kit::Json body = bodyOf(requestsTo("POST", "/product-management").first());
    EXPECT_EQ(body["name"], "Tea and cola");
    EXPECT_EQ(body["type"], "combo");
    EXPECT_EQ(body["composition"], kit::Json::parse(R"([{"variation_id":1,"quantity":1.0,"unit_id":null},
                                                        {"variation_id":2,"quantity":1.0,"unit_id":null}])"));
    // Two components at a cost of 2, one of each, make 4. The profit of 25 % gives 4 × 1.25 = 5 as
    // the selling price, with no tax chosen.
    EXPECT_EQ(body["item_level_purchase_price_total"], 4.0);
    EXPECT_EQ(body["selling_price"], 5.0);
    const QVariant closedWith = test::run(std::move(formResult));
    ASSERT_EQ(closedWith, QVariant(true));

    kit::Json after = page;
    after.push_back(drink(90, "Tea and cola", "TC-90", 4));
    // The server now lists the new combo as well, in category 4. The load below is called by the
    // test itself, once the form has returned true.
    answer("GET", "/products/suggestion", envelope(after));
    test::run(catalogue->loadProducts());
    QStringList shown;
    for (const PosProductModel &p : catalogue->filteredProducts())
        shown << p.name;
    // The category filter set at the start still holds, so Chips stays hidden while the combo
    // appears, in the server's order.
    EXPECT_EQ(shown, (QStringList{"Cola", "Tea", "Tea and cola"}));
}

} // namespace
