// The cashier's product grid and the product details screen on the real window against the
// loopback server: their states in Arabic and English without a QML warning, the grid's keys
// and the focus after a scan, and the details' add that closes the screen. With
// QALVORIN_SCREENSHOTS set to a folder, each state is also saved there as a picture.
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/catalogue/controllers/pos_product_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "support/pos_fixture.h"
#include "support/quick_items.h"

#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Builds one product as the server would send it. The defaults describe an item with 25 in stock
// and stock tracking on, and the ids derive from the first argument: id 3 gives product_id 1003
// and variation_id 3. The category follows the parity of the id, so 1, 3 and 5 fall into category
// 1 and 2, 4 and 6 into category 2, which is what the category filter test counts on.
kit::Json product(qint64 id, const char *name, const char *sku, double price, const kit::Json &extra = kit::Json::object())
{
    kit::Json p = {{"id", id}, {"product_id", id + 1000}, {"variation_id", id}, {"name", name}, {"sku", sku},
                   {"selling_price", price}, {"selling_price_inc_tax", price}, {"qty_available", 25}, {"enable_stock", 1},
                   {"category", {{"id", id % 2 ? 1 : 2}, {"name", id % 2 ? "مشروبات" : "Snacks"}}}};
    // A key in extra replaces the whole default value; nested objects are not merged. For product
    // 2 the quantity 25 becomes 6, while keys without a default, such as discount or settings, are
    // simply added.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p[it.key()] = it.value();
    return p;
}

// Holds the grid outside the app's own pages, so it has to set the mirroring and the page colour
// itself. Both controllers are required properties, which means creation fails unless they are
// passed in as initial properties. The alias gives the tests a way to reach the grid and call its
// focusSearch.
const char *kHost = R"(
import QtQuick
import Qalvorin
Rectangle {
    id: host
    required property PosProductController controller
    required property PosSaleController saleController
    property alias grid: grid
    color: AppTheme.current.pageBackground
    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true
    PosProductListView {
        id: grid
        anchors.fill: parent
        anchors.margins: 8
        controller: host.controller
        saleController: host.saleController
    }
}
)";

// Runs the real app window on top of the engine fixture, once per language. A test calls start()
// first and then either showGrid() or a navigation to the details screen, because showGrid() needs
// the QML engine, the window and the loaded controllers that start() leaves behind.
class PosProductListViewTest : public test::PosFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    // Prepares the server's answers, starts the engine, waits for the catalogue and only then
    // builds the app. It returns void because the ASSERT macros can only be used in a function
    // without a result.
    void start(bool showProducts = true)
    {
        serveOpenRegister();
        // Only the hidden-products test passes false. The reply then turns off show_products alone
        // and leaves tables and service staff visible.
        if (!showProducts)
            answer("GET", "/settings", {{"success", true}, {"data", {{"visibility", {{"show_products", false}, {"show_tables", true}, {"show_service_staff", true}}}}}});
        // Each product stands for one card state: 1 has a fixed discount (12 less 3), 2 has 6
        // left, 3 has managed stock with none left and a long name, 4 has a percentage discount, 5
        // does not track stock and 6 has an image address that is a local file. The tests address
        // them by position, so changing the order changes what productCard3 or products[2] means.
        products = {product(1, "قهوة عربية", "C-1", 12, {{"discount", {{"type", "fixed"}, {"amount", 3}}}}),
                    product(2, "Potato chips", "T-2", 4.5, {{"qty_available", 6}}),
                    product(3, "عصير برتقال طازج كبير الحجم", "J-3", 9, {{"settings", {{"manage_stock", 1}}}, {"qty_available", 0}}),
                    product(4, "Water 1.5L", "W-4", 2, {{"discount", {{"type", "percentage"}, {"amount", 100}}}}),
                    product(5, "Cheese croissant", "X-5", 7.25, {{"enable_stock", 0}}),
                    product(6, "كعك", "K-6", 3, {{"image", "file:///etc/hosts"}})};
        answer("GET", "/products/suggestion", envelope(products));
        answer("GET", "/categories", envelope({{{"id", 1}, {"name", "مشروبات"}}, {{"id", 2}, {"name", "Snacks"}}}));
        answer("GET", "/brands", envelope(kit::Json::array({{{"id", 8}, {"name", "Acme"}}})));
        // Adding from a card or by a scan fetches the product's own row, so each product gets a
        // row route as well as its place in the list.
        for (const kit::Json &p : products)
            answer("GET", QStringLiteral("/products/row/%1/1").arg(p["id"].get<int>()), envelope(p));
        startEngine();
        // The window is built on a complete catalogue. Without this wait the first count of six
        // cards would race with the loading.
        ASSERT_TRUE(waitUntil([this] { return catalogue->filteredProducts().size() == 6 && catalogue->brands().size() == 1; }));

        // The language is stored before MyApp is constructed, so the app already comes up in the
        // language under test and with its reading direction.
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(GetParam()));
        // The app starts on a route that shows neither the grid nor a product. The details test
        // relies on it too: closing the details screen must lead back here.
        app = std::make_unique<MyApp>(QStringLiteral("/pos/discounts"));
        ASSERT_TRUE(app->build());
        // The engine exists only after build(), and the hook is set before the window is shown, so
        // warnings from showing the window and from everything a test opens later are collected.
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->resize(1280, 800);
        app->window()->show();
        test::processEvents(50);
    }

    // Creates the host from the inline QML and lays it over the page of the app, with the
    // controllers of the fixture rather than new ones, so a test can drive the catalogue in C++
    // and look at the result in the grid.
    void showGrid()
    {
        QQmlComponent component(&app->engine());
        // The address is the base against which relative references in the inline QML resolve and
        // the name under which its errors are reported. No such resource has to exist.
        component.setData(kHost, QUrl(QStringLiteral("qrc:/qt/qml/Qalvorin/app/modules/pos/catalogue/views/GridHost.qml")));
        QObject *made = component.createWithInitialProperties(
            {{QStringLiteral("controller"), QVariant::fromValue<QObject *>(catalogue.data())},
             {QStringLiteral("saleController"), QVariant::fromValue<QObject *>(sale.data())}});
        ASSERT_NE(made, nullptr) << component.errorString().toStdString();
        host.reset(qobject_cast<QQuickItem *>(made));
        // This sets only the visual parent; the unique_ptr still owns the item. The high z keeps
        // the host above the app's own page, so clicks and pictures meet the grid.
        host->setParentItem(app->window()->contentItem());
        host->setZ(1000);
        host->setSize(QSizeF(820, 780));
        test::processEvents(80);
    }

    // Looks below the given item, or through the whole window when none is given. Names such as
    // price and discountBadge repeat in each card, so a card has to be passed to get its own one.
    // The tests take a null result to mean that the item is not shown.
    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return test::visibleItem(under ? under : app->window()->contentItem(), name);
    }

    // Lets the window settle before the picture is taken. The language leads the name, as in
    // ar-grid and en-grid, so the two runs do not overwrite each other.
    void shoot(const QString &name)
    {
        test::processEvents(80);
        test::saveScreenshot(app->window(), QString::fromLatin1(GetParam()) + QLatin1Char('-') + name);
    }

    bool rightToLeft() const { return QByteArray(GetParam()) == "ar"; }

    // The delays of the search field run on this clock, so a test moves it with advance() instead
    // of really waiting.
    test::VirtualTime time;
    kit::Json products = kit::Json::array();
    std::unique_ptr<MyApp> app;
    // Declared after app, so it is destroyed first: the host item goes while the window and the
    // engine it depends on still exist.
    std::unique_ptr<QQuickItem> host;
    // Filled by the hook set in start(). Each test ends by requiring it to be empty, so a binding
    // error in a screen it passed through fails the test even when the items looked right.
    QStringList warnings;
};

// Takes one grid through loaded, filtered, empty and failed, in that order. The steps build on
// each other: the category chosen in the second step is still set when the empty and the failed
// replies arrive.
TEST_P(PosProductListViewTest, EveryStateShowsWithoutWarnings)
{
    start();
    showGrid();
    ASSERT_NE(item(QStringLiteral("productGrid")), nullptr);
    EXPECT_EQ(item(QStringLiteral("productGrid"))->property("count").toInt(), 6);
    ASSERT_NE(item(QStringLiteral("productCard0")), nullptr);
    // The coffee costs 12 with a fixed 3 off, so the card shows 9.00 with two decimals.
    EXPECT_EQ(item(QStringLiteral("price"), item(QStringLiteral("productCard0")))->property("text").toString(), "9.00");
    // A card shows the discount a new cart line starts with: the coffee's own fixed 3 off; the
    // water's own percentage gives a cart line nothing, so its card shows none either.
    EXPECT_NE(item(QStringLiteral("discountBadge"), item(QStringLiteral("productCard0"))), nullptr);
    ASSERT_NE(item(QStringLiteral("productCard3")), nullptr);
    EXPECT_EQ(item(QStringLiteral("discountBadge"), item(QStringLiteral("productCard3"))), nullptr);
    EXPECT_EQ(item(QStringLiteral("price"), item(QStringLiteral("productCard3")))->property("text").toString(), "2.00");
    shoot(QStringLiteral("grid"));

    // The route still answers with all six products, so the three that remain (2, 4 and 6) can
    // only come from filtering in the client.
    catalogue->filterByCategory(2);
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success; }));
    EXPECT_EQ(item(QStringLiteral("productGrid"))->property("count").toInt(), 3) << "the client filter keeps the category's products";
    shoot(QStringLiteral("grid-category"));

    // The empty reply is set before the toggle, because the toggle itself starts the reload. With
    // filters set and nothing found, the grid must offer to clear them.
    answer("GET", "/products/suggestion", envelope(kit::Json::array()));
    catalogue->toggleLowStockFilter();
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success; }));
    ASSERT_NE(item(QStringLiteral("clearFiltersButton")), nullptr);
    shoot(QStringLiteral("grid-empty"));

    // A 404 ends in the failure status, and the grid must then offer a retry instead of the empty
    // state's button.
    answer("GET", "/products/suggestion", {{"message", "gone"}}, 404);
    catalogue->reload();
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::failure; }));
    ASSERT_NE(item(QStringLiteral("retryButton")), nullptr);
    shoot(QStringLiteral("grid-failed"));

    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// One keyboard session: a scan, Down into the grid, a step to the next card, Enter to add, and Up
// back to the field. The current index and the cart carry over from step to step, so a step
// inserted in between shifts the indexes expected later.
TEST_P(PosProductListViewTest, KeysMoveBetweenCardsAndTheFocusStaysInTheFieldAfterAScan)
{
    start();
    showGrid();
    QQuickItem *field = item(QStringLiteral("productSearchField"));
    QQuickItem *grid = item(QStringLiteral("productGrid"));
    ASSERT_NE(field, nullptr);
    // focusSearch belongs to the QML component, so it is called by name on the object behind the
    // host's alias.
    QMetaObject::invokeMethod(host->property("grid").value<QQuickItem *>(), "focusSearch", Q_ARG(bool, false));
    test::processEvents(30);
    ASSERT_TRUE(field->hasActiveFocus());

    // The keys go to the window and reach the field only because it has the focus. Together they
    // spell the sku of product 2.
    for (const char key : {'T', '-', '2'})
        QTest::keyClick(app->window(), key);
    // The pause after the last key is what turns the typed text into a scan; until the clock
    // moves, nothing is looked up.
    time.advance(80);
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1; }));
    test::processEvents(80);
    EXPECT_EQ(sale->cart()->cartLines()[0]->product().name, "Potato chips");
    EXPECT_EQ(field->property("text").toString(), QString());
    EXPECT_TRUE(field->hasActiveFocus()) << "the next scan goes to the field";

    QTest::keyClick(app->window(), Qt::Key_Down);
    test::processEvents(30);
    ASSERT_TRUE(grid->hasActiveFocus());
    // In the mirrored layout the second card lies to the left of the first, so the key that leads
    // from index 0 to 1 depends on the language.
    QTest::keyClick(app->window(), rightToLeft() ? Qt::Key_Left : Qt::Key_Right);
    test::processEvents(30);
    EXPECT_EQ(grid->property("currentIndex").toInt(), 1);
    QTest::keyClick(app->window(), Qt::Key_Return);
    // Index 1 is the product just scanned. Adding it again raises the quantity of its line to 2
    // and does not start a second line.
    ASSERT_TRUE(waitUntil([this] { return sale->cart()->cartLines().size() == 1 && sale->cart()->cartLines()[0]->quantity() == 2; }));
    test::processEvents(80);
    EXPECT_TRUE(field->hasActiveFocus()) << "after an add the focus goes back to the field";

    // Back in the grid the current card is kept; an out-of-stock card is not added by Enter.
    QTest::keyClick(app->window(), Qt::Key_Down);
    test::processEvents(30);
    EXPECT_EQ(grid->property("currentIndex").toInt(), 1);
    QTest::keyClick(app->window(), rightToLeft() ? Qt::Key_Left : Qt::Key_Right);
    test::processEvents(30);
    ASSERT_EQ(grid->property("currentIndex").toInt(), 2);
    QTest::keyClick(app->window(), Qt::Key_Return);
    // There is no event to wait for when nothing should happen, so a wrong add gets 200 ms to show
    // up before the cart is counted.
    test::processEvents(200);
    EXPECT_EQ(sale->cart()->cartLines().size(), 1);
    // The third card is still in the top row at the host's width, so Up leaves the grid for the
    // field.
    QTest::keyClick(app->window(), Qt::Key_Up);
    test::processEvents(30);
    EXPECT_TRUE(field->hasActiveFocus());

    // A right click on a card opens its details.
    QQuickItem *card = item(QStringLiteral("productCard4"));
    ASSERT_NE(card, nullptr);
    // The click needs window coordinates. Mapping the card's centre works in both reading
    // directions, where the same card sits at different places.
    const QPoint centre = card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint();
    QTest::mouseClick(app->window(), Qt::RightButton, Qt::NoModifier, centre);
    // The router reports the pattern of the route, not the address with the id filled in. Card 4
    // counts from zero and is therefore product 5.
    ASSERT_TRUE(waitUntil([this] { return app->router().currentRoute() == QStringLiteral("/pos/products/:id"); }));
    test::processEvents(50);
    ASSERT_NE(item(QStringLiteral("productName")), nullptr);
    EXPECT_EQ(item(QStringLiteral("productName"))->property("text").toString(), "Cheese croissant");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Opens the details three times: a product that can be added, one that is out of stock, and an id
// without a product. The first visit closes by its own add, the second has to be left with back().
TEST_P(PosProductListViewTest, TheDetailsScreenShowsTheProductAndClosesAfterItsAdd)
{
    start();
    // The unit, the tax and the margin are not in the list's JSON. They are set on the model,
    // which then travels as the argument of the route, so the screen has these rows to show.
    PosProductModel coffee = *PosProductModel::fromJson(products[0]);
    coffee.unit = PosProductUnit{1, QStringLiteral("كوب")};
    coffee.taxRate = 15;
    coffee.profitMargin = 25;
    ASSERT_TRUE(app->router().toNamed(QStringLiteral("/pos/products/1"), QVariant::fromValue(coffee)));
    test::processEvents(80);
    ASSERT_NE(item(QStringLiteral("productName")), nullptr);
    EXPECT_EQ(item(QStringLiteral("productName"))->property("text").toString(), "قهوة عربية");
    EXPECT_TRUE(item(QStringLiteral("addToCartButton"))->isEnabled());
    shoot(QStringLiteral("details"));

    // Emits the button's signal directly, so no click position is needed. The return to the
    // starting route is the screen closing itself after the add.
    QMetaObject::invokeMethod(item(QStringLiteral("appBarAddToCart")), "clicked");
    ASSERT_TRUE(waitUntil([this] { return app->router().currentRoute() == QStringLiteral("/pos/discounts"); }));
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);

    // Product 3 states manage_stock 1 and a quantity of 0, and both together disable the add
    // button.
    const PosProductModel empty = *PosProductModel::fromJson(products[2]);
    ASSERT_TRUE(app->router().toNamed(QStringLiteral("/pos/products/3"), QVariant::fromValue(empty)));
    test::processEvents(80);
    ASSERT_NE(item(QStringLiteral("stockCard")), nullptr);
    EXPECT_FALSE(item(QStringLiteral("addToCartButton"))->isEnabled()) << "stock managed and none left";
    EXPECT_NE(item(QStringLiteral("outOfStockBadge")), nullptr);
    shoot(QStringLiteral("details-out-of-stock"));
    app->router().back();

    // No model is passed and none of the six products has id 9, so the screen has nothing to show
    // but its not-found state.
    ASSERT_TRUE(app->router().toNamed(QStringLiteral("/pos/products/9")));
    test::processEvents(80);
    EXPECT_NE(item(QStringLiteral("productNotFound")), nullptr);
    shoot(QStringLiteral("details-not-found"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// With show_products off the area stays blank until something is searched, and then shows the
// matches only.
TEST_P(PosProductListViewTest, WithProductsHiddenTheAreaShowsOnlyWhatIsSearched)
{
    start(false);
    showGrid();
    ASSERT_TRUE(waitUntil([this] { return !context->showProducts(); }));
    test::processEvents(50);
    // Neither the grid nor the empty message may appear: hidden products are not the same state as
    // a search without a result.
    EXPECT_EQ(item(QStringLiteral("productGrid")), nullptr);
    EXPECT_EQ(item(QStringLiteral("productsEmpty")), nullptr);
    shoot(QStringLiteral("grid-hidden"));

    QMetaObject::invokeMethod(host->property("grid").value<QQuickItem *>(), "focusSearch", Q_ARG(bool, false));
    for (const char key : {'c', 'h'})
        QTest::keyClick(app->window(), key);
    time.advance(80);
    ASSERT_TRUE(waitUntil([this] { return catalogue->searchQuery() == QStringLiteral("ch"); }));
    // The virtual clock stands still unless it is moved, so any delay between the new query and
    // its load has to be stepped over before the result can arrive.
    time.advance(500);
    ASSERT_TRUE(waitUntil([this] { return catalogue->productsStatus() == StatusRequest::success; }));
    test::processEvents(50);
    ASSERT_NE(item(QStringLiteral("productGrid")), nullptr);
    // The route still returns all six products, so the client picks the two. The match ignores
    // case, since "ch" must also find "Cheese".
    EXPECT_EQ(item(QStringLiteral("productGrid"))->property("count").toInt(), 2) << "Potato chips and Cheese croissant";
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// Each test runs once per value, and the value serves as the stored language code, the switch for
// the arrow keys and the start of the picture names.
INSTANTIATE_TEST_SUITE_P(Languages, PosProductListViewTest, ::testing::Values("ar", "en"));

} // namespace
