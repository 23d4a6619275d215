/*
 * Tests the product catalogue controller, the product cards and the details rows. Catalogue tests
 * either start the POS through startEngine() or use a controller alone from standalone(), and
 * script a new reply for a path between two loads to change what the server says. The search delay
 * and the rule dates follow the virtual clock moved by advance(), whereas replies and their delays
 * take real time, spent in waitUntil() or processEvents(). The card and details tests at the end
 * work on hand-built products without the fixture.
 */
#include "app/core/services/connection_service.h"
#include "app/core/services/snackbar_service.h"
#include "app/modules/pos/cashier/bindings/pos_binding.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_card.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_details_controller.h"
#include "kit/container.h"
#include "support/fake_connectivity_source.h"
#include "support/pos_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// Keys in extra replace the defaults, so a test can override a quantity or add a category. The
// product_id is 1000 above the variation id, which keeps a mix-up of the two visible: variation 7
// belongs to product 1007.
kit::Json productJson(qint64 variationId, const char *name, const kit::Json &extra = kit::Json::object())
{
    kit::Json p = {{"id", variationId}, {"product_id", variationId + 1000}, {"variation_id", variationId}, {"name", name},
                   {"selling_price", 10}, {"selling_price_inc_tax", 11.5}, {"qty_available", 20}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

// Keeps the order of the list, so comparing its result checks the order as well as the content.
QStringList namesOf(const QList<PosProductModel> &products)
{
    QStringList names;
    for (const PosProductModel &p : products)
        names << p.name;
    return names;
}

class PosProductControllerTest : public test::PosFixture
{
protected:
    // Holds the product loads recorded since the last clearRequests(), which is why tests compare
    // counts rather than single events.
    QList<test::RecordedRequest> loads() const { return requestsTo("GET", "/products/suggestion"); }
    static QUrlQuery queryOf(const test::RecordedRequest &request) { return QUrlQuery(request.query); }
    void serveProducts(const kit::Json &list) { answer("GET", "/products/suggestion", envelope(list)); }
    // A catalogue on its own, with no POS context (location 0).
    PosProductController *standalone()
    {
        // The container owns the controller; the returned pointer is good only while it stays
        // registered there.
        auto *c = kit::Container::instance().put(std::make_unique<PosProductController>());
        // Its first loads (categories, brands) start right after it is registered.
        auto settled = [](StatusRequest s) { return s != StatusRequest::none && s != StatusRequest::loading; };
        // A failed load counts as settled too, so a test that scripts a 404 for categories does
        // not wait in vain.
        EXPECT_TRUE(waitUntil([c, settled] { return settled(c->categoriesStatus()) && settled(c->brandsStatus()); }));
        return c;
    }
    // Returns at once when no load is running, so callers first wait for the request to reach the
    // server; otherwise it could pass before the load has begun.
    bool loaded() const
    {
        return waitUntil([this] { return catalogue->productsStatus() != StatusRequest::loading; });
    }

    test::VirtualTime time;
};

TEST_F(PosProductControllerTest, ABurstOfSearchEditsLoadsOnceWithTheLastText500msAfterIt)
{
    serveOpenRegister();
    startEngine();
    // The edits come at 0, 200 and 400 ms and each restarts the 500 ms delay, so the load is due
    // at 900. The clock stops at 899 with nothing sent, then moves the last millisecond. Without
    // the restart the first edit would have loaded at 500.
    catalogue->searchProducts(QStringLiteral("c"));
    time.advance(200);
    catalogue->searchProducts(QStringLiteral("co"));
    time.advance(200);
    catalogue->searchProducts(QStringLiteral("col "));
    time.advance(499);
    // Gives a request sent too early real time to reach the server, so that the empty list below
    // means something.
    test::processEvents(50);
    EXPECT_TRUE(loads().isEmpty());
    time.advance(1);
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(loaded());
    ASSERT_EQ(loads().size(), 1);
    const QUrlQuery query = queryOf(loads().first());
    EXPECT_EQ(query.queryItemValue(QStringLiteral("term"), QUrl::FullyDecoded), QStringLiteral("col ")) << "the text as held, untrimmed";
    EXPECT_EQ(query.queryItemValue(QStringLiteral("page")), QStringLiteral("1"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("per_page")), QStringLiteral("50"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("location_id")), QStringLiteral("1"));

    catalogue->searchProducts(QStringLiteral("col "));
    // Twice the search delay, so a load started by the repeated text would have been sent by now.
    time.advance(1000);
    test::processEvents(50);
    EXPECT_EQ(loads().size(), 1) << "the same text again reloads nothing";
}

TEST_F(PosProductControllerTest, AFilterReloadsAtOnceAndTheSameValueAgainReloadsNothing)
{
    serveOpenRegister();
    startEngine();
    catalogue->filterByCategory(3);
    ASSERT_TRUE(server.waitForRequests(1));
    ASSERT_TRUE(loaded());
    // Neither call changes anything: the category is already 3 and the brand is already unset.
    catalogue->filterByCategory(3);
    catalogue->filterByBrand(std::nullopt);
    test::processEvents(50);
    ASSERT_EQ(loads().size(), 1);
    EXPECT_EQ(queryOf(loads().first()).queryItemValue(QStringLiteral("category_id")), QStringLiteral("3"));
    // An unset filter is left out of the query altogether, not sent with an empty value.
    EXPECT_FALSE(queryOf(loads().first()).hasQueryItem(QStringLiteral("brand_id")));
    EXPECT_FALSE(queryOf(loads().first()).hasQueryItem(QStringLiteral("low_stock")));

    catalogue->toggleLowStockFilter();
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(queryOf(loads().last()).queryItemValue(QStringLiteral("low_stock")), QStringLiteral("1"));
    // queryItemValue() gives an empty string both for an absent term and for an empty one, so this
    // accepts either.
    EXPECT_EQ(queryOf(loads().last()).queryItemValue(QStringLiteral("term")), QString());
}

TEST_F(PosProductControllerTest, ALocationChangeReloadsOnlyOnceTheRegisterIsKnownOpen)
{
    serveOpenRegister();
    test::ScriptedReply slowCheck;
    // Keeps the register check unanswered for 400 ms, long enough to change the location while the
    // outcome is still unknown. It is scripted after serveOpenRegister() so that it takes the
    // place of the quick reply.
    slowCheck.delayMs = 400;
    slowCheck.body = kit::dumpJson({{"success", true}, {"data", {{"register", {{"id", 3}, {"status", "open"}}}, {"is_open", true}}}});
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/cash-register/status"), slowCheck);
    kit::Container &di = kit::Container::instance();
    // Both factories are registered before either controller is built, so neither comes to life
    // while the other is unknown to the container.
    di.lazyPut<PosController>([] { return std::make_unique<PosController>(); }, true);
    di.lazyPut<PosProductController>([] { return std::make_unique<PosProductController>(); }, true);
    context = di.find<PosController>();
    catalogue = di.find<PosProductController>();
    test::processEvents(50);
    ASSERT_FALSE(context->isRegisterStatusChecked());
    context->changeLocation(2);
    test::processEvents(100);
    EXPECT_TRUE(loads().isEmpty()) << "no load while the register check runs";

    // Once the check has found the register open, the context loads the catalogue and a
    // location change reloads it.
    ASSERT_TRUE(waitUntil([this] { return context->isRegisterStatusChecked() && catalogue->productsStatus() == StatusRequest::success; }));
    // Lets loads that are still on their way arrive before they are counted. The number at opening
    // is not fixed, so the test asks for at least one and then for exactly one more after the
    // location change.
    test::processEvents(200);
    const qsizetype before = loads().size();
    EXPECT_GE(before, 1);
    context->changeLocation(3);
    ASSERT_TRUE(waitUntil([this, before] { return loads().size() == before + 1; }));
    EXPECT_EQ(queryOf(loads().last()).queryItemValue(QStringLiteral("location_id")), QStringLiteral("3"));
}

TEST_F(PosProductControllerTest, ConnectivityReturningReloadsOnlyEmptyListsThatFailedForWantOfAConnection)
{
    auto owned = std::make_unique<test::FakeConnectivitySource>();
    // Ownership moves into the service on the next line; this plain pointer is kept so that the
    // test can still report changes of connection.
    test::FakeConnectivitySource *source = owned.get();
    kit::Container::instance().put(std::make_unique<ConnectionService>(std::move(owned)), true);
    test::processEvents(50);
    test::ScriptedReply dropped;
    dropped.drop = true;
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/suggestion"), dropped);
    // The three lists end in three different ways: products lose the connection, categories get a
    // 404 and brands load. Only the first should be retried when the connection returns.
    answer("GET", "/categories", {{"message", "gone"}}, 404);
    answer("GET", "/brands", envelope(kit::Json::array({{{"id", 8}, {"name", "Acme"}}})));
    PosProductController *c = standalone();
    // standalone() waits for categories and brands only, so the failing product load is run
    // explicitly.
    test::run(c->loadProducts());
    ASSERT_EQ(c->productsStatus(), StatusRequest::serverException);
    ASSERT_EQ(c->categoriesStatus(), StatusRequest::failure);
    ASSERT_EQ(c->brandsStatus(), StatusRequest::success);
    EXPECT_TRUE(notices.notices().isEmpty()) << "a lost connection is not the catalogue's to report";

    serveProducts(kit::Json::array({productJson(1, "Cola")}));
    server.clearRequests();
    // A change to "none" is still a change, but it must not start a load; only the later "wifi"
    // does.
    source->change({QStringLiteral("none")});
    test::processEvents(50);
    EXPECT_TRUE(server.requests().isEmpty());
    source->change({QStringLiteral("wifi")});
    ASSERT_TRUE(waitUntil([c] { return c->productsStatus() == StatusRequest::success; }));
    // The products are back, but a wrong retry of the other two lists could still be under way;
    // this gives it time to show.
    test::processEvents(50);
    EXPECT_EQ(namesOf(c->filteredProducts()), QStringList{QStringLiteral("Cola")});
    EXPECT_TRUE(requestsTo("GET", "/categories").isEmpty()) << "a list that failed otherwise is not retried";
    EXPECT_TRUE(requestsTo("GET", "/brands").isEmpty()) << "a loaded list is not reloaded";
}

TEST_F(PosProductControllerTest, OfOverlappingLoadsTheLatestRequestWinsWhateverArrivesLast)
{
    // The reply depends on the search term: "slow" is answered after 300 ms and anything else at
    // once, so the older request is answered last.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/suggestion"), [](const test::RecordedRequest &request) {
        const bool slow = QUrlQuery(request.query).queryItemValue(QStringLiteral("term")) == QStringLiteral("slow");
        test::ScriptedReply reply;
        reply.delayMs = slow ? 300 : 0;
        reply.body = kit::dumpJson(envelope(kit::Json::array({productJson(slow ? 1 : 2, slow ? "slow tea" : "fast cola")})));
        return reply;
    });
    PosProductController *c = standalone();
    c->searchProducts(QStringLiteral("slow"));
    time.advance(500);
    // The first request must be at the server before the text changes, so that two loads really
    // overlap.
    ASSERT_TRUE(server.waitForRequests(1));
    c->searchProducts(QStringLiteral("fast"));
    time.advance(500);
    ASSERT_TRUE(waitUntil([c] { return c->productsStatus() == StatusRequest::success; }));
    // Longer than the 300 ms of the slow reply, so it has arrived by the checks below and must
    // have been ignored.
    test::processEvents(500);
    EXPECT_EQ(namesOf(c->products()), QStringList{QStringLiteral("fast cola")});
    EXPECT_EQ(namesOf(c->filteredProducts()), QStringList{QStringLiteral("fast cola")});
    EXPECT_EQ(c->productsStatus(), StatusRequest::success);
}

TEST_F(PosProductControllerTest, AFailedLoadKeepsTheShownProductsAndSpeaksOnlyForItsKind)
{
    struct Case {
        const char *name;
        int status;
        kit::Json body;
        bool drop;
        StatusRequest left;
        // No value means that the failure must raise no notice at all, because the catalogue
        // leaves that kind unreported.
        std::optional<QString> message; // error snackbar titled "error_title"
    };
    const Case cases[] = {
        {"not found", 404, {{"message", "x"}}, false, StatusRequest::failure, QStringLiteral("failed_to_load_products")},
        {"not a success", 200, {{"success", false}}, false, StatusRequest::failure, QStringLiteral("failed_to_load_products")},
        {"forbidden", 403, kit::Json::object(), false, StatusRequest::forbidden, std::nullopt},
        {"server error", 500, {{"message", "boom"}}, false, StatusRequest::serverfailure, std::nullopt},
        {"no answer", 0, {}, true, StatusRequest::serverException, std::nullopt},
    };
    PosProductController *c = standalone();
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from a good load of two products. This also replaces the failing reply
        // left by the case before, and gives the grid something to keep.
        serveProducts({productJson(1, "Cola"), productJson(2, "Tea")});
        test::run(c->loadProducts());
        ASSERT_EQ(c->filteredProducts().size(), 2);
        notices.clear();
        test::ScriptedReply reply;
        reply.status = k.status;
        reply.drop = k.drop;
        reply.body = kit::dumpJson(k.body);
        server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/suggestion"), reply);
        test::run(c->loadProducts());
        EXPECT_EQ(c->productsStatus(), k.left);
        // After a failure the two lists differ: products() is emptied, while filteredProducts(),
        // which the grid shows, keeps its two rows.
        EXPECT_TRUE(c->products().isEmpty());
        EXPECT_EQ(c->filteredProducts().size(), 2) << "the grid goes on showing the previous result";
        if (k.message) {
            EXPECT_TRUE(notices.has(Kind::errorSnackbar, QStringLiteral("error_title"), *k.message));
        } else {
            EXPECT_TRUE(notices.notices().isEmpty());
        }
        // The first two cases raise the same message; without the reset the second could be held
        // back as a repeat.
        SnackbarService::resetDuplicateGuard();
    }
}

TEST_F(PosProductControllerTest, TheRowAndCodeLookups)
{
    PosProductController *c = standalone();
    // The path holds the variation id and then the location, which is 0 because no POS context is
    // registered.
    answer("GET", "/products/row/7/0", envelope(productJson(7, "Cola", {{"sku", "C-7"}})));
    const std::optional<PosProductModel> row = test::run(c->getProductDetails(7));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->name, "Cola");
    // No row is scripted for variation 8, so the lookup yields no product and raises the snackbar
    // checked next.
    EXPECT_FALSE(test::run(c->getProductDetails(8)));
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, QStringLiteral("error_title"), QStringLiteral("failed_to_load_product")));

    // Here the list lies one level deeper, in "data" inside "data". Neither product carries the
    // code C-7, so a result shows that the controller does not compare codes itself.
    answer("GET", "/products/suggestion",
           {{"success", true}, {"data", {{"data", {productJson(3, "Colander", {{"sku", "K-3"}}), productJson(4, "Cola")}}}}});
    const std::optional<PosProductModel> found = test::run(c->findProductByBarcodeFromApi(QStringLiteral("C-7")));
    ASSERT_TRUE(found);
    EXPECT_EQ(found->name, "Colander") << "the server's first suggestion, whatever its codes";
    EXPECT_EQ(QUrlQuery(server.lastRequest().query).queryItemValue(QStringLiteral("term")), QStringLiteral("C-7"));
    answer("GET", "/products/suggestion", {{"success", true}, {"data", {{"data", kit::Json::array()}}}});
    EXPECT_FALSE(test::run(c->findProductByBarcodeFromApi(QStringLiteral("C-7"))));
}

TEST_F(PosProductControllerTest, ThePosBindingServesTheProductFormsCatalogueAndRebuildsAnEmptyOneAfterItsRoute)
{
    serveOpenRegister();
    serveProducts(kit::Json::array({productJson(1, "Cola"), productJson(2, "Tea")}));
    // The path ends in 1 and not 0 because the register context supplies location 1 here.
    answer("GET", "/products/row/2/1", envelope(productJson(2, "Tea", {{"cost_price", 4}})));
    kit::Container &di = kit::Container::instance();
    // What the binding registers between beginScope() and endScope() belongs to this route name,
    // and releaseScope() with the same name removes it again.
    di.beginScope(QStringLiteral("route#1:/pos/cashier"));
    PosBinding::dependencies();
    di.endScope();
    PosProductController *first = di.find<PosProductController>();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(waitUntil([first] { return first->products().size() == 2; })) << "the register check loads the first page";
    // Asked for by its interface, the catalogue must show the same loaded products as the
    // controller found above.
    PosProductCatalogue *forForm = di.find<PosProductCatalogue>();
    ASSERT_NE(forForm, nullptr);
    EXPECT_EQ(namesOf(forForm->products()), (QStringList{"Cola", "Tea"}));
    const std::optional<PosProductModel> row = test::run(forForm->getProductDetails(2));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->costPrice, 4);

    // A QPointer turns null when its object is destroyed, so it proves that releasing the scope
    // deletes the controller and does not merely unregister it.
    QPointer<PosProductController> released(first);
    di.releaseScope(QStringLiteral("route#1:/pos/cashier"));
    test::processEvents(20);
    EXPECT_TRUE(released.isNull());
    // Two outcomes are accepted once the route is gone: no catalogue can be found, or the one
    // found holds no products.
    EXPECT_TRUE(di.find<PosProductCatalogue>() == nullptr || di.find<PosProductCatalogue>()->products().isEmpty());
    di.beginScope(QStringLiteral("route#2:/pos/cashier"));
    PosBinding::dependencies();
    di.endScope();
    PosProductController *second = di.find<PosProductController>();
    ASSERT_NE(second, nullptr);
    // Checked without processing events first, so no load by the new controller has had the chance
    // to fill it.
    EXPECT_TRUE(second->filteredProducts().isEmpty()) << "a fresh catalogue starts empty";
}

// The sale loads the catalogue and reads its brand filter through the catalogue interface: with
// no controller registered that does nothing; a lazily registered one is built by the first call.
TEST_F(PosProductControllerTest, TheSalesCatalogueCallsReachTheControllerOnlyWhileOneIsRegistered)
{
    serveProducts(kit::Json::array({productJson(1, "Cola")}));
    answer("GET", "/products/featured/0", envelope(kit::Json::array({productJson(1, "Cola")})));
    answer("GET", "/brands", envelope(kit::Json::array({{{"id", 8}, {"name", "Acme"}}})));
    kit::Container &di = kit::Container::instance();
    // Built before a controller is registered and used again after one is. It has to look in the
    // container at each call instead of keeping what it found at first.
    PosRegisteredProductCatalogue forSale(di);

    test::run(forSale.loadProducts());
    test::run(forSale.loadFeaturedProducts());
    EXPECT_TRUE(loads().isEmpty());
    EXPECT_TRUE(requestsTo("GET", "/products/featured/0").isEmpty());
    EXPECT_TRUE(forSale.brands().isEmpty());
    EXPECT_FALSE(forSale.selectedBrandId());
    // The calls above must not register a controller as a side effect, or the catalogue would come
    // to life just because the sale asked.
    EXPECT_FALSE(di.isRegistered<PosProductController>()) << "asking registered nothing";

    di.lazyPut<PosProductController>([] { return std::make_unique<PosProductController>(); });
    test::run(forSale.loadProducts());
    test::run(forSale.loadFeaturedProducts());
    // isLive() is asked first because find() would itself build a lazily registered controller and
    // so hide that the calls above had not built it.
    PosProductController *controller = di.isLive<PosProductController>() ? di.find<PosProductController>() : nullptr;
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(namesOf(controller->products()), QStringList{"Cola"});
    EXPECT_EQ(namesOf(controller->featuredProducts()), QStringList{"Cola"});
    // The brands load by themselves once the controller exists, so they may arrive after the two
    // loads awaited above.
    ASSERT_TRUE(waitUntil([controller] { return controller->brandsStatus() == StatusRequest::success; }));
    controller->filterByBrand(8);
    ASSERT_EQ(forSale.brands().size(), 1);
    EXPECT_EQ(forSale.brands()[0].name, "Acme");
    EXPECT_EQ(forSale.selectedBrandId(), 8);
}

TEST_F(PosProductControllerTest, TheClientFilterNarrowsTheServersPageByItsOwnRules)
{
    PosProductController c; // no workers: the setters only assign
    QList<PosProductModel> page;
    auto add = [&page](const kit::Json &json) { page << *PosProductModel::fromJson(json); };
    // Each product meets the filters differently. "Ol" is in the name of COLA, the SKU of Tea and
    // the barcode of Bread, and nowhere in Water. Tea has category id 0, Water has neither
    // category nor brand, and only Bread has a brand, 9.
    add(productJson(1, "COLA", {{"category", {{"id", 4}, {"name", "Drinks"}}}, {"enable_stock", 1}, {"qty_available", 10}}));
    add(productJson(2, "Tea", {{"sku", "x-ol-2"}, {"category", {{"id", 0}, {"name", "None"}}}, {"enable_stock", 1}, {"qty_available", 10.5}}));
    add(productJson(3, "Bread", {{"barcode", "55OL"}, {"category", {{"id", 5}, {"name", "Bakery"}}}, {"brand_id", 9}}));
    add(productJson(4, "Water", {{"enable_stock", 0}, {"qty_available", 1}}));

    struct Case {
        const char *name;
        QString search;
        std::optional<qint64> category, brand;
        bool lowStock;
        QStringList kept;
    };
    // A product lacking a category or brand passes that filter: brand 7 drops only Bread, whose
    // brand is 9. The low-stock filter keeps COLA at 10, but not Tea at 10.5, nor Water at 1,
    // which does not track stock.
    const Case cases[] = {
        {"no filter", QString(), {}, {}, false, {"COLA", "Tea", "Bread", "Water"}},
        {"search in name, SKU and barcode, any case", QStringLiteral("Ol"), {}, {}, false, {"COLA", "Tea", "Bread"}},
        {"search as held, blanks included", QStringLiteral("ol "), {}, {}, false, {}},
        {"category: id 0 and none pass", QString(), 4, {}, false, {"COLA", "Tea", "Water"}},
        {"brand: none passes", QString(), {}, 7, false, {"COLA", "Tea", "Water"}},
        {"brand matches", QString(), {}, 9, false, {"COLA", "Tea", "Bread", "Water"}},
        {"low stock: 10 is low, 10.5 is not, unmanaged never", QString(), {}, {}, true, {"COLA"}},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        // One controller runs all the cases, so each sets every filter again and nothing carries
        // over from the case before.
        c.searchProducts(k.search);
        c.filterByCategory(k.category);
        c.filterByBrand(k.brand);
        // The low-stock filter can only be flipped, so it is compared with the wanted value first.
        if (c.lowStockOnly() != k.lowStock)
            c.toggleLowStockFilter();
        EXPECT_EQ(namesOf(c.applyFilters(page)), k.kept);
    }
}

TEST_F(PosProductControllerTest, ANewResultLandsAsRemovalsAndInsertionsNeverAReset)
{
    PosProductController *c = standalone();
    // Watches the model's signals from here on and aborts the test when they contradict its rows,
    // for example when rows change without being announced.
    QAbstractItemModelTester tester(c->filteredProductsModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(c->filteredProductsModel(), &QAbstractItemModel::modelReset);
    QSignalSpy removed(c->filteredProductsModel(), &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(c->filteredProductsModel(), &QAbstractItemModel::rowsInserted);
    serveProducts({productJson(1, "A"), productJson(2, "B"), productJson(3, "C")});
    test::run(c->loadProducts());
    // B disappears from the middle, so a single removal at row 1 is expected; argument 1 of
    // rowsRemoved is the first row removed.
    serveProducts({productJson(1, "A"), productJson(3, "C")});
    test::run(c->loadProducts());
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.last().at(1).toInt(), 1);
    // From A, C to E, A, D, C 2: E goes in at row 0 and D at row 2. Product 3 keeps its row and
    // only its name changes, so it counts as neither removed nor inserted.
    serveProducts({productJson(5, "E"), productJson(1, "A"), productJson(4, "D"), productJson(3, "C 2")});
    test::run(c->loadProducts());
    EXPECT_EQ(resets.count(), 0);
    EXPECT_EQ(inserted.count(), 3) << "the first page, then two single rows";
    EXPECT_EQ(namesOf(c->filteredProducts()), (QStringList{"E", "A", "D", "C 2"}));
    EXPECT_EQ(c->filteredProductsModel()->data(c->filteredProductsModel()->index(3), Qt::UserRole + 1).toString(), QStringLiteral("C 2"));
}

TEST_F(PosProductControllerTest, CardsFollowTheDiscountRulesAndTheirDates)
{
    // The rule takes a fixed 3 off category 4, so Cola goes from 12.00 to 9.00 while Tea, which
    // has no category, keeps its price.
    answer("GET", "/discounts",
           {{"data", kit::Json::array({test::ruleJson(1, "Drinks", 5, "fixed", 3, {{"category_id", 4}, {"ends_at", "2026-01-01 10:00:00"}})})}});
    kit::Container::instance().lazyPut<PosDiscountController>([] { return std::make_unique<PosDiscountController>(); });
    PosProductController *c = standalone();
    serveProducts(kit::Json::array({productJson(1, "Cola", {{"category_id", 4}, {"selling_price_inc_tax", 12}}), productJson(2, "Tea")}));
    test::run(c->loadProducts());
    // Reads the row again at each call, so it shows the card as it is at that moment and can be
    // polled while the rules load.
    auto card = [c](int row) { return c->filteredProductsModel()->get(row); };
    ASSERT_TRUE(waitUntil([&card] { return card(0).value("hasDiscount").toBool(); })) << "the rules arrive after the cards";
    EXPECT_EQ(card(0).value("priceText").toString(), "9.00");
    EXPECT_EQ(card(0).value("originalPriceText").toString(), "12.00");
    EXPECT_EQ(card(0).value("badgeAmount").toString(), "3");
    EXPECT_FALSE(card(1).value("hasDiscount").toBool());
    // Moves the clock past the end of the rule. Nothing is reloaded, so the card has to weigh the
    // rule's dates against the clock when it is read.
    time.advance(2 * 60 * 60 * 1000);
    EXPECT_FALSE(card(0).value("hasDiscount").toBool()) << "the rule ended at 10:00 on the clock";
    EXPECT_EQ(card(0).value("priceText").toString(), "12.00");
}

TEST(PosProductCard, StockMarksAndOutOfStock)
{
    struct Case {
        bool manage, oversell, tracks;
        double stock;
        bool out;
        const char *mark;
    };
    // Out of stock takes all of these: stock is managed, overselling is off, the product tracks
    // stock and the quantity is 0 or less. That gives "error"; otherwise a quantity up to 10 gives
    // "warning" and 11 gives "check".
    const Case cases[] = {
        {true, false, true, 0, true, "error"},     {true, false, true, -2, true, "error"},
        {true, true, true, 0, false, "warning"},   {false, false, true, 0, false, "warning"},
        {true, false, false, 0, false, "warning"}, // the product tracks no stock: nothing to run out of
        {true, false, true, 10, false, "warning"}, {true, false, true, 11, false, "check"},
    };
    for (const Case &k : cases) {
        PosProductModel p = test::makeProduct(1, 10);
        p.settings.manageStock = k.manage;
        p.settings.allowOverselling = k.oversell;
        p.enableStock = k.tracks;
        p.qtyAvailable = k.stock;
        EXPECT_EQ(PosProductCard::isOutOfStock(p), k.out) << k.stock;
        EXPECT_EQ(PosProductCard::stockMark(p), QLatin1String(k.mark)) << k.stock;
    }
    // Halves are rounded away from zero, so 10.5 becomes 11 and -2.5 becomes -3.
    EXPECT_EQ(PosProductCard::stockText(10.5), "11");
    EXPECT_EQ(PosProductCard::stockText(-2.5), "-3");
}

TEST(PosProductCard, DiscountPriceAndBadge)
{
    using D = PosProductCard::Discount;
    struct Case {
        D discount;
        double price;
        double shown;
        bool free;
        const char *badge;
    };
    // A price never falls below 0: 150% of 20 and a fixed 30 off 12 both end there, though the
    // badge keeps the full figure. Only the percentage rows count as free. At 12.5% the price is
    // 20 - 2.5 = 17.5 and the badge rounds to 13%.
    const Case cases[] = {
        {{QStringLiteral("percentage"), 100}, 20, 0, true, "100%"},
        {{QStringLiteral("percentage"), 150}, 20, 0, true, "150%"},
        {{QStringLiteral("percentage"), 12.5}, 20, 17.5, false, "13%"},
        {{QStringLiteral("fixed"), 3}, 12, 9, false, "3"},
        {{QStringLiteral("fixed"), 30}, 12, 0, false, "30"},
    };
    for (const Case &k : cases) {
        EXPECT_DOUBLE_EQ(PosProductCard::discountedPrice(k.price, k.discount), k.shown) << k.badge;
        EXPECT_EQ(PosProductCard::isFree(k.discount), k.free) << k.badge;
        EXPECT_EQ(PosProductCard::badgeAmount(k.discount), QLatin1String(k.badge));
    }
    EXPECT_DOUBLE_EQ(PosProductCard::discountedPrice(12, std::nullopt), 12);
}

TEST(PosProductCard, TheCardShowsTheDiscountACartLineStartsWith)
{
    const QDateTime now(QDate(2026, 1, 10), QTime(12, 0));
    // Builds an active rule without dates or variations; the tests below then change the one
    // property that should matter.
    auto rule = [](const char *type, double amount, std::optional<qint64> category, std::optional<qint64> brand, qint64 priority = 1) {
        PosDiscountModel r;
        r.discountType = QLatin1String(type);
        r.discountAmount = amount;
        r.isActive = true;
        r.categoryId = category;
        r.brandId = brand;
        r.priority = priority;
        return r;
    };
    PosProductModel p = test::makeProduct(7, 12);
    p.categoryId = 4;
    p.brandId = 9;

    // This rule and the next three have priority 9, so any of them would win if it applied. Each
    // fails for one reason: it starts after 10 January, is inactive, names no target, or matches
    // category 4 but wants brand 8 instead of 9.
    PosDiscountModel future = rule("fixed", 1, 4, std::nullopt, 9);
    future.startsAt = QStringLiteral("2026-02-01");
    PosDiscountModel inactive = rule("fixed", 2, 4, std::nullopt, 9);
    inactive.isActive = false;
    const PosDiscountModel neither = rule("fixed", 3, std::nullopt, std::nullopt, 9);
    const PosDiscountModel otherBrand = rule("fixed", 4, 4, 8, 9);
    // Matches both category and brand, and its priority of 3 beats the 2 of the rule below.
    const PosDiscountModel percentage = rule("percentage", 5, 4, 9, 3);
    PosDiscountModel unreadableStart = rule("fixed", 6, std::nullopt, 9, 2);
    unreadableStart.startsAt = QStringLiteral("soon");
    const QList<PosDiscountModel> rules{future, inactive, neither, otherBrand, percentage, unreadableStart};

    // Priority is settled before the type is looked at, so there is no fallback to the fixed rule
    // of amount 6.
    EXPECT_FALSE(PosProductCard::findProductDiscount(p, rules, now))
        << "the best rule is a percentage, which gives a new cart line nothing: the card shows nothing either";
    // The same rules without the percentage: the fixed 6 is now the best one that applies.
    auto found = PosProductCard::findProductDiscount(p, {future, inactive, neither, otherBrand, unreadableStart}, now);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->amount, 6) << "the fixed rule that applies; a start that does not parse does not limit";
    EXPECT_EQ(found->type, "fixed");

    // Names no category or brand and applies through variation 7 alone. Its priority of 4 puts it
    // ahead of the percentage at 3 and the unreadable start at 2.
    PosDiscountModel byVariation = rule("fixed", 8, std::nullopt, std::nullopt, 4);
    byVariation.variations = kit::Json::array({7});
    found = PosProductCard::findProductDiscount(p, {unreadableStart, byVariation, percentage}, now);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->amount, 8) << "the highest priority among the rules naming the variation or matching category and brand";

    p.discount = PosProductDiscount{1, QStringLiteral("own"), QStringLiteral("fixed"), 3};
    EXPECT_EQ(PosProductCard::findProductDiscount(p, {byVariation}, now)->amount, 3) << "the product's own fixed discount first";
    p.discount = PosProductDiscount{1, QStringLiteral("own"), QStringLiteral("percentage"), 50};
    EXPECT_EQ(PosProductCard::findProductDiscount(p, {byVariation}, now)->amount, 8) << "its own percentage gives way to the rule";
    // A product with no category, brand or discount of its own is still not matched by a rule that
    // names no target.
    EXPECT_FALSE(PosProductCard::findProductDiscount(test::makeProduct(1, 5), {neither, future}, now));
}

TEST(PosProductCard, OnlyWebImageAddressesAreLoaded)
{
    // Only http and https addresses come through, with blanks around them removed. Other schemes,
    // a path without a host, an empty text and a missing address all give an empty string.
    const std::pair<std::optional<QString>, QString> cases[] = {
        {QStringLiteral("https://cdn.example.com/p/1.png"), QStringLiteral("https://cdn.example.com/p/1.png")},
        {QStringLiteral(" http://shop.test/a.jpg "), QStringLiteral("http://shop.test/a.jpg")},
        {QStringLiteral("file:///etc/passwd"), QString()},
        {QStringLiteral("qrc:/icons/x.png"), QString()},
        {QStringLiteral("/uploads/1.png"), QString()},
        {QStringLiteral(""), QString()},
        {std::nullopt, QString()},
    };
    for (const auto &[address, expected] : cases)
        EXPECT_EQ(PosProductCard::imageUrl(address), expected) << address.value_or("none").toStdString();
}

TEST(PosProductDetails, TheRowsFollowWhatTheProductCarries)
{
    using Row = PosProductDetailsRow;
    const PosProductModel full = *PosProductModel::fromJson({{"id", 1}, {"name", "Tea"}, {"selling_price", 10}, {"selling_price_inc_tax", 11.5},
                                                              {"tax_rate", 15}, {"category", {{"id", 2}, {"name", "Drinks"}}},
                                                              {"brand", {{"id", 3}, {"name", "Acme"}}}, {"unit", {{"id", 1}, {"name", "Cup"}}},
                                                              {"type", "variable"}, {"cost_price", 6}, {"profit_margin", 66.667}});
    // Equality covers the order of the rows and their flags, so moving a row in rowsOf() fails
    // here. Figures get two decimals: 66.667 becomes 66.67%.
    EXPECT_EQ(PosProductDetailsController::rowsOf(full),
              (QList<Row>{{"category", "Drinks"}, {"brand", "Acme"}, {"unit", "Cup"}, {"product_type", "variable", true},
                          {"tax_rate", "15.00%"}, {"sell_price", "10.00", false, true}, {"sell_price_inc_tax", "11.50", false, true},
                          {"cost_price", "6.00", false, true}, {"profit_margin", "66.67%"}}));
    // Carries as little as possible: the missing type is shown as "single" and the missing prices
    // as 0.00, while category, brand and unit get no row.
    const PosProductModel bare = *PosProductModel::fromJson({{"id", 2}, {"name", "Bun"}, {"tax_rate", 0}, {"sku", ""}});
    EXPECT_EQ(PosProductDetailsController::rowsOf(bare),
              (QList<Row>{{"product_type", "single", true}, {"sell_price", "0.00", false, true}, {"sell_price_inc_tax", "0.00", false, true},
                          {"cost_price", "0.00", false, true}}))
        << "no tax row at 0, no cost means 0.00, no margin row";

    PosProductDetailsController withEmptySku(bare);
    EXPECT_TRUE(withEmptySku.hasSku()) << "an empty SKU still shows its line";
    EXPECT_FALSE(withEmptySku.hasBarcode());
    // The JSON gave no quantity, so switching stock on is enough to make the product out of stock.
    // The store settings that the card weighs play no part here.
    PosProductModel managed = bare;
    managed.enableStock = true;
    EXPECT_TRUE(PosProductDetailsController::isOutOfStock(managed)) << "this screen's own rule: stock enabled and none left";
    managed.enableStock = false;
    EXPECT_FALSE(PosProductDetailsController::isOutOfStock(managed));
    // The controller can also be built without a product, and then has to say that it has none.
    EXPECT_FALSE(PosProductDetailsController(std::nullopt).hasProduct());
}

} // namespace
