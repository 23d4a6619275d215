// The cashier screen on the real window against the loopback server: it opens in Arabic and
// English without a QML warning with the scanner's key listener focused, a code typed on the
// keyboard and Enter put one line into the cart panel, and the side menu and the payment
// dialogs open over it. With QALVORIN_SCREENSHOTS set to a folder, each state is also saved
// there as a picture.
#include "app/modules/pos/cashier/controllers/pos_home_controller.h"
#include "app/modules/pos/sale/controllers/cart/pos_cart_logic.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/router.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/auth/views/theme/app_theme.h"
#include "support/contrast.h"
#include "support/notice_in_sight.h"
#include "support/pos_fixture.h"
#include "support/quick_items.h"

#include <QDir>
#include <QQmlApplicationEngine>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

kit::Json productJson(qint64 variationId, const char *name, const char *sku, double price)
{
    return {{"id", variationId}, {"product_id", variationId + 1000}, {"variation_id", variationId}, {"name", name},
            {"sku", sku}, {"selling_price", price}, {"selling_price_inc_tax", price}};
}

class PosHomeViewTest : public test::PosFixture, public ::testing::WithParamInterface<const char *>
{
protected:
    void start(const char *language)
    {
        serveOpenRegister();
        kit::Json products = kit::Json::array();
        products.push_back(productJson(7, "Water", "12345", 2.5));
        products.push_back(productJson(8, "Chips", "67890", 4));
        answer("GET", "/products", envelope({{"data", products}}));
        // The catalogue's first page holds both products; F9 pays the whole total in cash.
        answer("GET", "/products/suggestion", envelope({{"data", products}}));
        answer("GET", "/products/row/7/1", envelope(products[0]));
        answer("GET", "/products/row/8/1", envelope(products[1]));
        kit::Json shortcuts = kit::Json::array();
        shortcuts.push_back({{"action_key", "checkout_cash"}, {"shortcut", "F9"}, {"is_enabled", true}});
        answer("GET", "/settings/shortcuts", {{"success", true}, {"data", shortcuts}});
        env.keyValue().write(QStringLiteral("languageCode"), kit::Json(language));
        app = std::make_unique<MyApp>(QStringLiteral("/pos/cashier"));
        ASSERT_TRUE(app->build());
        test::collectQmlWarnings(app->engine(), warnings);
        app->window()->resize(1280, 800);
        app->window()->show();
        ASSERT_TRUE(waitUntil([this] {
            PosSaleController *s = kit::Container::instance().find<PosSaleController>();
            return home() && s && s->selectedCustomer().has_value() && item(QStringLiteral("PosHomeView"));
        }));
        test::processEvents(100);
    }

    PosHomeController *home() { return kit::Container::instance().find<PosHomeController>(); }

    QQuickItem *item(const QString &name, QQuickItem *under = nullptr) const
    {
        return test::visibleItem(under ? under : app->window()->contentItem(), name);
    }

    void shoot(const QString &name)
    {
        test::processEvents(300);
        test::saveScreenshot(app->window(), name);
    }

    // A scanner's code as it sends it, after a person's pause: its keys 7 ms apart by their own
    // times, then Enter. The till tells a scan by those times, not by when the window handles
    // the keys, so a busy machine delivering them late still gives a scan.
    void scanCode(const QString &code)
    {
        m_keyTime += 150;
        for (const QChar c : code)
            keyAt(c.unicode(), QString(c));
        keyAt(Qt::Key_Return, QStringLiteral("\r"));
    }
    // A key a person presses after the scans, on the same clock.
    void press(int key)
    {
        m_keyTime += 150;
        keyAt(key, {});
    }
    void keyAt(int key, const QString &text)
    {
        m_keyTime += 7;
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            event.setTimestamp(m_keyTime);
            QCoreApplication::sendEvent(app->window(), &event);
        }
    }

    std::unique_ptr<MyApp> app;
    quint64 m_keyTime = 1000000;
    QStringList warnings;
};

TEST_P(PosHomeViewTest, ACodeTypedWithEnterPutsOneLineInTheCart)
{
    const QString language = QString::fromLatin1(GetParam());
    start(GetParam());
    // The first scan works without touching the mouse: the product grid's search field (or,
    // without a grid, the key listener) holds the focus.
    ASSERT_TRUE(waitUntil([this] {
        QQuickItem *focused = app->window()->activeFocusItem();
        return focused
               && (focused->objectName() == QLatin1String("barcodeKeyListener")
                   || focused->objectName() == QLatin1String("productSearchField"));
    }));
    shoot(language + QStringLiteral("-empty"));

    scanCode(QStringLiteral("12345"));
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    ASSERT_TRUE(waitUntil([sale] { return sale->cart()->cartLines().size() == 1; }));
    test::processEvents(100);
    QQuickItem *lines = item(QStringLiteral("cartLines"));
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->property("count").toInt(), 1);
    EXPECT_EQ(sale->cart()->cartLines().first()->product().name, "Water");
    shoot(language + QStringLiteral("-one-line"));

    // The side menu over the screen, and the multi-payment dialog.
    home()->drawer()->open();
    shoot(language + QStringLiteral("-menu"));
    home()->drawer()->close(QStringLiteral("test"));
    ASSERT_TRUE(waitUntil([this] { return home()->bottomBar()->optionsLoaded(); }));
    sale->openMultiPaymentFromShortcut();
    ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("completeSaleButton")) != nullptr; }));
    shoot(language + QStringLiteral("-multi-payment"));
    // The payment rows' drop-downs stand clear of the edges of the clipping view around them.
    QQuickItem *methodBox = item(QStringLiteral("methodBox"));
    ASSERT_NE(methodBox, nullptr);
    QQuickItem *clipper = methodBox->parentItem();
    while (clipper && !clipper->clip())
        clipper = clipper->parentItem();
    ASSERT_NE(clipper, nullptr);
    const QRectF box = methodBox->mapRectToItem(clipper, QRectF(0, 0, methodBox->width(), methodBox->height()));
    EXPECT_GE(box.left(), 2) << "cut at its left";
    EXPECT_LE(box.right(), clipper->width() - 2) << "cut at its right";

    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The cart's table and waiter selectors: a selector opens its list, a chosen row becomes the
// sale's choice, and a selector's close button clears only its own choice.
TEST_P(PosHomeViewTest, TheCartsTableAndWaiterSelectorsChooseAndClearEachOnItsOwn)
{
    start(GetParam());
    auto *restaurant = kit::Container::instance().find<PosRestaurantController>();
    ASSERT_NE(restaurant, nullptr);
    ASSERT_TRUE(waitUntil([restaurant] {
        return restaurant->tablesStatus() == StatusRequest::success && restaurant->waitersStatus() == StatusRequest::success;
    }));
    QQuickItem *table = item(QStringLiteral("tableSelector"));
    QQuickItem *waiter = item(QStringLiteral("waiterSelector"));
    ASSERT_NE(table, nullptr);
    ASSERT_NE(waiter, nullptr);

    QQuickItem *strip = item(QStringLiteral("restaurantSelectors"));
    ASSERT_NE(strip, nullptr);
    QObject *tableDialog = strip->findChild<QObject *>(QStringLiteral("tableDialog"));
    if (!tableDialog)
        tableDialog = app->window()->findChild<QObject *>(QStringLiteral("tableDialog"));
    ASSERT_NE(tableDialog, nullptr);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, table->mapToScene(QPointF(24, table->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([tableDialog] { return tableDialog->property("opened").toBool(); }));
    QMetaObject::invokeMethod(tableDialog, "chosen", Q_ARG(int, 1));
    restaurant->selectWaiterAt(0);
    test::processEvents(50);
    EXPECT_EQ(restaurant->selectedTableName(), QStringLiteral("T5"));
    EXPECT_EQ(table->property("chosenText").toString(), QStringLiteral("T5"));
    EXPECT_EQ(waiter->property("chosenText").toString(), QStringLiteral("Omar"));
    shoot(QString::fromLatin1(GetParam()) + QStringLiteral("-table-and-waiter"));

    QQuickItem *clear = item(QStringLiteral("tableSelectorClear"));
    ASSERT_NE(clear, nullptr);
    QTest::mouseClick(app->window(), Qt::LeftButton, {}, clear->mapToScene(QPointF(clear->width() / 2, clear->height() / 2)).toPoint());
    ASSERT_TRUE(waitUntil([restaurant] { return !restaurant->hasSelectedTable(); }));
    EXPECT_TRUE(restaurant->hasSelectedWaiter());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A short window: below 300 px the cart panel scrolls as one and its lines take their full length.
TEST_P(PosHomeViewTest, ALowCartPanelScrollsAsOne)
{
    start(GetParam());
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    scanCode(QStringLiteral("12345"));
    ASSERT_TRUE(waitUntil([sale] { return sale->cart()->cartLines().size() == 1; }));
    QQuickItem *cartPanel = item(QStringLiteral("PosCartView"));
    QQuickItem *lines = item(QStringLiteral("cartLines"));
    ASSERT_NE(cartPanel, nullptr);
    ASSERT_NE(lines, nullptr);
    EXPECT_FALSE(cartPanel->property("compact").toBool());
    EXPECT_TRUE(lines->property("interactive").toBool());

    app->window()->resize(1280, 520);
    ASSERT_TRUE(waitUntil([cartPanel] { return cartPanel->height() < 300; })) << cartPanel->height();
    test::processEvents(100);
    EXPECT_TRUE(cartPanel->property("compact").toBool());
    EXPECT_FALSE(lines->property("interactive").toBool());
    EXPECT_DOUBLE_EQ(lines->height(), lines->property("contentHeight").toReal());
    shoot(QString::fromLatin1(GetParam()) + QStringLiteral("-low-cart"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(PosHomeViewTest, TwoScansAndACashPaymentWithTheKeyboardOnlyMakeOneSale)
{
    start(GetParam());
    ASSERT_TRUE(waitUntil([this] {
        QQuickItem *focused = app->window()->activeFocusItem();
        return focused
               && (focused->objectName() == QLatin1String("barcodeKeyListener")
                   || focused->objectName() == QLatin1String("productSearchField"));
    }));
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    ASSERT_TRUE(waitUntil([this] { return home()->bottomBar()->optionsLoaded(); }));
    server.clearRequests();
    // Each scan ends in its own line before the next one starts (the search field adds an
    // exact code after its short typing pause).
    int lines = 0;
    for (const QString &code : {QStringLiteral("12345"), QStringLiteral("67890")}) {
        scanCode(code);
        ++lines;
        ASSERT_TRUE(waitUntil([this, sale, lines] { return !home()->processingBarcode() && sale->cart()->cartLines().size() == lines; }));
    }
    ASSERT_TRUE(waitUntil([sale] { return sale->cart()->cartLines().size() == 2; }));
    EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), 6.5);

    press(Qt::Key_F9);
    ASSERT_TRUE(waitUntil([sale] { return sale->cart()->cartLines().isEmpty(); }));
    const QList<test::RecordedRequest> posts = requestsTo("POST", "/sales");
    ASSERT_EQ(posts.size(), 1);
    const kit::Json body = bodyOf(posts.first());
    EXPECT_EQ(body["products"].size(), 2u);
    EXPECT_EQ(body["payment"][0]["method"], "cash");
    EXPECT_DOUBLE_EQ(body["payment"][0]["amount"].get<double>(), 6.5);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The sessions list counts the lines of the cart in hand, which stay in the cart until another
// session is opened, and those parked in the others.
TEST_P(PosHomeViewTest, TheSessionsListCountsTheLinesOfTheCartInHand)
{
    start(GetParam());
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    const auto clickOn = [this](const QString &name) {
        QQuickItem *target = item(name);
        ASSERT_NE(target, nullptr) << name.toStdString();
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    };
    const auto counts = [this] {
        QStringList texts;
        for (QQuickItem *label : test::visibleItems(app->window()->contentItem(), QStringLiteral("sessionLineCount")))
            texts << label->property("text").toString();
        return texts;
    };
    ASSERT_TRUE(waitUntil([this] { return app->window()->activeFocusItem() != nullptr; }));
    scanCode(QStringLiteral("12345"));
    ASSERT_TRUE(waitUntil([sale] { return sale->cart()->cartLines().size() == 1; }));

    clickOn(QStringLiteral("sessionsButton"));
    ASSERT_TRUE(waitUntil([&] { return counts().size() == 1; }));
    EXPECT_EQ(counts(), QStringList{QStringLiteral("عدد الأصناف: 1")});
    shoot(QString::fromLatin1(GetParam()) + QStringLiteral("-sessions"));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return counts().isEmpty(); }));

    clickOn(QStringLiteral("newSessionButton"));
    clickOn(QStringLiteral("sessionsButton"));
    ASSERT_TRUE(waitUntil([&] { return counts().size() == 2; }));
    EXPECT_EQ(counts(), (QStringList{QStringLiteral("عدد الأصناف: 1"), QStringLiteral("عدد الأصناف: 0")}));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(PosHomeViewTest, TheInvoiceDiscountsModeStaysChosenWhenClickedAgain)
{
    start(GetParam());
    QQuickItem *bar = item(QStringLiteral("PosHomeBottomBar"));
    ASSERT_NE(bar, nullptr);
    QMetaObject::invokeMethod(bar, "openDiscount");
    ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("fixedSegment")) && item(QStringLiteral("percentageSegment")); }));
    const auto click = [this](const char *name) {
        QQuickItem *segment = item(QLatin1String(name));
        ASSERT_NE(segment, nullptr);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, segment->mapToScene(QPointF(segment->width() / 2, segment->height() / 2)).toPoint());
    };
    const auto chosen = [this](const char *name) { return item(QLatin1String(name))->property("checked").toBool(); };
    for (const char *mode : {"percentageSegment", "percentageSegment", "fixedSegment", "fixedSegment"}) {
        SCOPED_TRACE(mode);
        click(mode);
        const bool fixed = QLatin1String(mode) == QLatin1String("fixedSegment");
        EXPECT_EQ(chosen("fixedSegment"), fixed);
        EXPECT_EQ(chosen("percentageSegment"), !fixed);
    }
    shoot(QStringLiteral("discount_dialog_%1").arg(GetParam()));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The invoice discount's chosen mode stands out from the other in light and in dark mode, so
// that a cashier sees whether 10 means 10 in money or 10 %: the chosen segment stands on a
// ground at least 3:1 against the other's, each label reading at 4.5:1 on its own.
TEST_P(PosHomeViewTest, TheInvoiceDiscountsChosenModeStandsOutInLightAndDark)
{
    start(GetParam());
    QQuickItem *bar = item(QStringLiteral("PosHomeBottomBar"));
    ASSERT_NE(bar, nullptr);
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        AppTheme::instance().setDark(dark);
        QMetaObject::invokeMethod(bar, "openDiscount");
        ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("fixedSegment")) && item(QStringLiteral("percentageSegment")); }));
        test::processEvents(300);
        const QColor window = AppTheme::instance().current()->pageBackground();
        for (const char *chosen : {"percentageSegment", "fixedSegment"}) {
            SCOPED_TRACE(chosen);
            QQuickItem *pick = item(QLatin1String(chosen));
            QTest::mouseClick(app->window(), Qt::LeftButton, {}, pick->mapToScene(QPointF(pick->width() / 2, pick->height() / 2)).toPoint());
            test::processEvents(300);
            const char *other = QLatin1String(chosen) == QLatin1String("fixedSegment") ? "percentageSegment" : "fixedSegment";
            const QList<QQuickItem *> chosenText = test::visibleTexts(item(QLatin1String(chosen)));
            const QList<QQuickItem *> otherText = test::visibleTexts(item(QLatin1String(other)));
            ASSERT_FALSE(chosenText.isEmpty() || otherText.isEmpty());
            const QList<QColor> chosenGround = test::groundsOf(chosenText.first(), window);
            const QList<QColor> otherGround = test::groundsOf(otherText.first(), window);
            EXPECT_GE(test::contrastRatio(chosenGround.first(), otherGround.first()), 3)
                << chosenGround.first().name().toStdString() << " against " << otherGround.first().name().toStdString();
            EXPECT_GE(test::textContrast(chosenText.first(), window), 4.5);
            EXPECT_GE(test::textContrast(otherText.first(), window), 4.5);
        }
        shoot(QStringLiteral("discount_modes_%1_%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"), QLatin1String(GetParam())));
        QTest::keyClick(app->window(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("fixedSegment")) == nullptr; }));
    }
    AppTheme::instance().setDark(false);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// The payment bar rounds its money once, from the written figure: a total whose half cent binary
// puts just below it (2.675 is 2.67499... as a double) shows as 2.68, not 2.67, and so does the
// balance left after an amount typed into the paid input.
TEST_P(PosHomeViewTest, ThePaymentBarRoundsAHalfCentOfTheWrittenFigureUp)
{
    start(GetParam());
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    struct Case {
        double price;
        const char *total;
        const char *typed;
        const char *balance;
    };
    for (const Case c : {Case{2.675, "2.68", "1", "1.68"}, Case{1.005, "1.01", "0.5", "0.51"}, Case{1.005, "1.01", "2", "0.99"}}) {
        SCOPED_TRACE(c.price);
        sale->clearCartForShortcut();
        home()->bottomBar()->clearPaidInput();
        test::run(sale->cart()->addProductToCart(test::makeProduct(7, c.price)));
        ASSERT_EQ(sale->cart()->cartLines().size(), 1);
        test::processEvents(50);
        EXPECT_EQ(item(QStringLiteral("totalCard"))->property("value").toString(), QLatin1String(c.total));
        EXPECT_EQ(item(QStringLiteral("balanceCard"))->property("value").toString(), QLatin1String(c.total)) << "nothing paid yet";
        QQuickItem *paid = item(QStringLiteral("paidField"));
        ASSERT_NE(paid, nullptr);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, paid->mapToScene(QPointF(paid->width() / 2, paid->height() / 2)).toPoint());
        ASSERT_TRUE(waitUntil([paid] { return paid->hasActiveFocus(); }));
        QTest::keyClick(app->window(), Qt::Key_A, Qt::ControlModifier);
        for (const char *k = c.typed; *k; ++k)
            QTest::keyClick(app->window(), *k);
        ASSERT_TRUE(waitUntil([this, c] { return item(QStringLiteral("balanceCard"))->property("value").toString() == QLatin1String(c.balance); }))
            << item(QStringLiteral("balanceCard"))->property("value").toString().toStdString();
        QTest::keyClick(app->window(), Qt::Key_Return);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A line's figure field makes the line edited only while it holds the keyboard: once the
// keyboard leaves it for the till's own key listener, the line is no longer edited and what is
// typed there is the till's capture again.
TEST_P(PosHomeViewTest, ALineWhoseFieldLostTheKeyboardIsNoLongerEdited)
{
    start(GetParam());
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    test::run(sale->cart()->addProductToCart(test::makeProduct(7, 5.75)));
    for (const char *name : {"quantityField", "priceField", "discountField"}) {
        SCOPED_TRACE(name);
        QQuickItem *field = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (field = item(QString::fromLatin1(name))) != nullptr; }));
        field->forceActiveFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([&] { return field->hasActiveFocus() && sale->inlineEditing(); }));
        QQuickItem *listener = item(QStringLiteral("barcodeKeyListener"));
        ASSERT_NE(listener, nullptr);
        listener->forceActiveFocus(Qt::OtherFocusReason);
        ASSERT_FALSE(field->hasActiveFocus());
        EXPECT_FALSE(sale->inlineEditing()) << "the line is still taken as edited";
        EXPECT_TRUE(home()->shouldHandleBarcodeInput()) << "a code typed on the till would be dropped";
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// A line's quantity reads as the cart keeps it, as the receipts print it, so that it times the
// unit price beside it gives the row's total: 0.125 at 5.75 is 0.72, and reads 0.125, not 0.13
// (0.13 x 5.75 would be 0.75). The quantity dialog proposes the same text.
TEST_P(PosHomeViewTest, AQuantityReadsAsTheCartKeepsIt)
{
    start(GetParam());
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    test::run(sale->cart()->addProductToCart(test::makeProduct(7, 5.75)));
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    struct Case {
        double quantity;
        const char *shown;
        const char *total;
    } cases[] = {{0.125, "0.125", "0.72"}, {2.5, "2.50", "14.38"}, {3, "3", "17.25"}, {1.3333, "1.3333", "7.67"}, {0.3, "0.30", "1.73"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.quantity);
        sale->cart()->updateProductQuantity(0, c.quantity);
        ASSERT_TRUE(waitUntil([this, c] {
            QQuickItem *field = item(QStringLiteral("quantityField"));
            return field && field->property("value").toString() == QLatin1String(c.shown);
        })) << item(QStringLiteral("quantityField"))->property("value").toString().toStdString();
        EXPECT_EQ(item(QStringLiteral("rowTotal"))->property("text").toString(), QLatin1String(c.total));
        EXPECT_EQ(sale->formatQuantity(c.quantity), QLatin1String(c.shown)) << "the quantity dialog's text";
        if (c.quantity == 0.125)
            shoot(QString::fromLatin1(GetParam()) + QStringLiteral("-part-quantity"));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

// In dark mode the till's quick actions and payment buttons, the split-payment dialog's mark and
// the sales list's chosen filter read on what they are drawn on: words at 4.5:1, icons at 3:1.
// The register's closing whose answer is lost, the register still open: the cashier's screen
// tells it on its lasting notice, at 1366 x 768 whole inside the window and over none of the
// figures and buttons of the payment bar.
TEST_P(PosHomeViewTest, AClosingInDoubtIsToldOnTheTillOverNothingOfThePaymentBar)
{
    start(GetParam());
    app->window()->resize(1366, 768);
    server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/cash-register/close"),
              test::ScriptedReply{.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = QStringLiteral("text/html")});
    EXPECT_FALSE(test::run(home()->cashRegister()->closeCashRegister(QString(), 100, 0)));
    ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("lookAgainButton"), item(QStringLiteral("PosHomeBottomBar"))) != nullptr; }));
    test::processEvents(300);
    EXPECT_EQ(kit::Container::instance().find<kit::Router>()->currentRoute(), QStringLiteral("/pos/cashier"));
    // The closing is named in the cashier's words, never by an inner key.
    const QString told = item(QStringLiteral("changeDoubtText"))->property("text").toString();
    EXPECT_TRUE(told.contains(QLatin1String(GetParam()) == QLatin1String("ar") ? QStringLiteral("إغلاق") : QStringLiteral("Close Shift")))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QLatin1String("register/"))) << told.toStdString();
    QList<QQuickItem *> bar;
    for (const char *name : {"totalCard", "paidCard", "balanceCard", "cashButton", "cardButton", "multiPaymentButton"})
        bar << item(QString::fromLatin1(name));
    EXPECT_EQ(test::noticeOutOfSight(item(QStringLiteral("changeDoubtNotice"), item(QStringLiteral("PosHomeBottomBar"))), app->window()->size(), bar),
              QStringList());
    shoot(QStringLiteral("pos_home_closing_in_doubt_") + QLatin1String(GetParam()));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(PosHomeViewTest, InDarkModeTheTillsButtonsAndChipsRead)
{
    env.keyValue().write(QStringLiteral("isDarkMode"), kit::Json(true));
    start(GetParam());
    ASSERT_TRUE(AppTheme::instance().isDark());
    const auto expectReadable = [this](const QString &name) {
        SCOPED_TRACE(name.toStdString());
        const QList<QQuickItem *> texts = name == QLatin1String("splitMark") ? QList<QQuickItem *>{item(name)} : test::visibleTexts(item(name));
        ASSERT_FALSE(texts.isEmpty() || !texts.first());
        for (const QQuickItem *text : texts) {
            const double ratio = test::textContrast(text, AppTheme::instance().current()->pageBackground());
            EXPECT_GE(ratio, test::isIcon(text) ? 3 : 4.5) << text->property("text").toString().toStdString() << ' '
                                                           << text->property("color").value<QColor>().name().toStdString();
        }
    };
    for (const char *name : {"quickAction_reports", "quickAction_sales", "quickAction_returns", "quickAction_register", "quickAction_add_product",
                             "quickAction_add_select_customer", "cashButton", "cardButton", "multiPaymentButton"})
        expectReadable(QLatin1String(name));

    // A line in the cart, and the payment options in.
    PosSaleController *sale = kit::Container::instance().find<PosSaleController>();
    test::run(sale->cart()->addProductToCart(test::makeProduct(7, 2.5)));
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    ASSERT_TRUE(waitUntil([this] { return home()->bottomBar()->optionsLoaded(); }));
    QMetaObject::invokeMethod(item(QStringLiteral("PosHomeBottomBar")), "openMultiPayment");
    ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("splitMark")) != nullptr; }));
    test::processEvents(300);
    expectReadable(QStringLiteral("splitMark"));
    expectReadable(QStringLiteral("completeSaleButton"));
    shoot(QStringLiteral("dark_split_payment_%1").arg(GetParam()));
    QTest::keyClick(app->window(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("splitMark")) == nullptr; }));

    home()->openRoute(QStringLiteral("/pos/sales"));
    ASSERT_TRUE(waitUntil([this] { return item(QStringLiteral("chip_all")) != nullptr; }));
    test::processEvents(300);
    expectReadable(QStringLiteral("chip_all"));
    shoot(QStringLiteral("dark_sales_list_%1").arg(GetParam()));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PosHomeViewTest, ::testing::Values("ar", "en"));

} // namespace
