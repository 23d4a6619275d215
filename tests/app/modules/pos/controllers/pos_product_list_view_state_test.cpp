// The grid's search field against the loopback server in virtual time: a scanned code goes to
// the cart 80 ms after its last character, a typed word becomes a search, and the server's
// suggestion counts only when it carries exactly the typed code.
#include "app/core/services/snackbar_service.h"
#include "app/modules/pos/controllers/pos_product_controller.h"
#include "app/modules/pos/controllers/pos_product_list_view_state.h"
#include "app/modules/pos/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// One product as the suggestion list and the row route return it: price 10, 5 in stock, and a
// product_id 1000 above the variation id. The sku is the code a scan has to match.
kit::Json row(qint64 variationId, const char *name, const char *sku)
{
    return {{"id", variationId}, {"product_id", variationId + 1000}, {"variation_id", variationId}, {"name", name}, {"sku", sku},
            {"selling_price", 10}, {"selling_price_inc_tax", 10}, {"qty_available", 5}};
}

// Drives the view state without any QML: the tests call what the field would call and watch its
// two signals through spies.
class PosProductListViewStateTest : public test::PosFixture
{
protected:
    // Brings up the engine with Cola and Tea loaded and connects the state to both controllers.
    // The recorded requests are cleared last, so a test counts only what it caused itself.
    void SetUp() override
    {
        serveOpenRegister();
        answer("GET", "/products/suggestion", envelope({row(1, "Cola", "ABC-1"), row(2, "Tea", "T-2")}));
        answer("GET", "/products/row/1/1", envelope(row(1, "Cola", "ABC-1")));
        answer("GET", "/products/row/2/1", envelope(row(2, "Tea", "T-2")));
        startEngine();
        ASSERT_TRUE(waitUntil([this] { return catalogue->products().size() == 2; }));
        state.setCatalogue(catalogue);
        state.setSaleController(sale);
        server.clearRequests();
    }
    // What the server suggests for a code the loaded page does not know.
    void suggest(const kit::Json &rows) { answer("GET", "/products/suggestion", {{"success", true}, {"data", {{"data", rows}}}}); }
    int cartLines() const { return int(sale->cartLines().size()); }
    double quantityOf(int line) const { return sale->cartLines()[line]->quantity(); }

    test::VirtualTime time;
    PosProductListViewState state;
    // The spies follow the state in the declaration order, because they connect to it as they are
    // constructed.
    QSignalSpy cleared{&state, &PosProductListViewState::clearFieldRequested};
    QSignalSpy focused{&state, &PosProductListViewState::focusRequested};
};

TEST_F(PosProductListViewStateTest, AScannedCodeAndAPauseAddsOnceEmptiesTheFieldAndKeepsTheFocus)
{
    // The edits take 100 ms in all, longer than the 80 ms pause, yet nothing may be added: each
    // edit starts the pause anew and only 20 ms follow each one.
    for (const char *typed : {"A", "AB", "ABC", "ABC-", "ABC-1"}) {
        state.searchEdited(QString::fromLatin1(typed));
        time.advance(20);
    }
    EXPECT_EQ(cartLines(), 0) << "still typing";
    // With the 20 ms after the last character this makes exactly 80 ms.
    time.advance(60);
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1 && !state.scanBusy(); }));
    test::processEvents(30);
    EXPECT_EQ(sale->cartLines()[0]->product().name, "Cola");
    EXPECT_EQ(cleared.count(), 1);
    EXPECT_GE(focused.count(), 1);
    // A full second more, so a late search or lookup would have happened by the time the two
    // checks below run.
    time.advance(1000);
    test::processEvents(30);
    EXPECT_EQ(catalogue->searchQuery(), QString());
    EXPECT_TRUE(requestsTo("GET", "/products/suggestion").isEmpty()) << "no search, no suggestion lookup";
}

// Enter sends the code before the pause is over, and the pending pause must not send it again. The
// blanks around the submitted text show that it is trimmed before it is compared.
TEST_F(PosProductListViewStateTest, EnterWithin80msAddsOnce)
{
    state.searchEdited(QStringLiteral("T-2"));
    time.advance(30);
    state.searchSubmitted(QStringLiteral(" T-2 "));
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1 && !state.scanBusy(); }));
    // This goes well past the 80 ms of the edit. A second add would show as quantity 2 on the same
    // line, which is why the quantity is checked along with the number of lines.
    time.advance(200);
    test::processEvents(50);
    ASSERT_EQ(cartLines(), 1);
    EXPECT_DOUBLE_EQ(quantityOf(0), 1);
}

// Each of the three texts matches no sku exactly, so the field keeps its text and the catalogue
// searches for it. The last part is the counterpart: an exact sku in the suggestion goes to the
// cart.
TEST_F(PosProductListViewStateTest, ATextWithoutAnExactCodeBecomesASearch)
{
    struct Case {
        const char *name;
        const char *typed;
        kit::Json suggestion;
    };
    const Case cases[] = {
        {"another letter case is not the code", "abc-1", kit::Json::array({row(1, "Cola", "ABC-1")})},
        {"a suggestion for the first letters", "Co", kit::Json::array({row(1, "Cola", "ABC-1")})},
        {"nothing suggested", "zzz", kit::Json::array()},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Set before the edit, since the lookup goes out once the pause has passed.
        suggest(k.suggestion);
        state.searchEdited(QString::fromLatin1(k.typed));
        time.advance(80);
        ASSERT_TRUE(waitUntil([this, &k] { return catalogue->searchQuery() == QString::fromLatin1(k.typed); }));
        EXPECT_EQ(cartLines(), 0);
        EXPECT_EQ(cleared.count(), 0);
    }
    // A suggestion that carries the code exactly is a scan.
    suggest(kit::Json::array({row(9, "Juice", "J-9")}));
    answer("GET", "/products/row/9/1", envelope(row(9, "Juice", "J-9")));
    state.searchSubmitted(QStringLiteral("J-9"));
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1; }));
    EXPECT_EQ(sale->cartLines()[0]->product().name, "Juice");
}

// A field of blanks counts as empty and takes back the search set before it.
TEST_F(PosProductListViewStateTest, BlanksClearTheSearchAndClearingTheFiltersResetsEachThatIsSet)
{
    catalogue->searchProducts(QStringLiteral("tea"));
    state.searchEdited(QStringLiteral("   "));
    EXPECT_EQ(catalogue->searchQuery(), QString());
    time.advance(600);
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success; }));
    server.clearRequests();

    catalogue->filterByCategory(4);
    catalogue->toggleLowStockFilter();
    // The category and the low-stock filter each cause a reload. Both must have arrived before the
    // requests are cleared, or a late one would be counted among those of clearFilters().
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success; }));
    server.clearRequests();
    state.clearFilters();
    ASSERT_TRUE(server.waitForRequests(2));
    test::processEvents(50);
    EXPECT_EQ(requestsTo("GET", "/products/suggestion").size(), 2) << "one reload per filter that changed";
    EXPECT_FALSE(catalogue->selectedCategoryId());
    EXPECT_FALSE(catalogue->lowStockOnly());
    // The spy has counted since the fixture was made, so the blank edit and the clearing of the
    // filters together ask only once for an empty field.
    EXPECT_EQ(cleared.count(), 1);
}

TEST_F(PosProductListViewStateTest, ACardTapAddsTheProductsCurrentRow)
{
    answer("GET", "/products/row/2/1", envelope(row(2, "Tea (fresh row)", "T-2")));
    // The order of the shown products is not assumed. With two products, the other one is at 1 -
    // teaRow.
    const int teaRow = catalogue->filteredProducts().at(0).variationId == 2 ? 0 : 1;
    state.addShownProduct(teaRow);
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 1; }));
    // The name from the row route differs from the one in the list, which proves that the cart got
    // the fetched row and not the card's copy.
    EXPECT_EQ(sale->cartLines()[0]->product().name, "Tea (fresh row)");
    // A failed row fetch still adds the card's product, with the catalogue's message.
    answer("GET", "/products/row/1/1", {{"message", "x"}}, 500);
    state.addShownProduct(1 - teaRow);
    ASSERT_TRUE(waitUntil([this] { return cartLines() == 2; }));
    EXPECT_EQ(sale->cartLines()[1]->product().name, "Cola");
    EXPECT_TRUE(notices.has(feedback::Kind::errorSnackbar, QStringLiteral("error_title"), QStringLiteral("failed_to_load_product")));
}

} // namespace
