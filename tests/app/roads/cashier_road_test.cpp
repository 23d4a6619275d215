// The cashier's roads through the real window: from start-up through the splash and the POS
// gate to the cashier screen, selling with the scanner, the product grid and F9, and the
// receipt on the counter's printer.
#include "app/modules/pos/controllers/pos_sale_controller.h"
#include "kit/container.h"
#include "support/quick_items.h"
#include "support/road_fixture.h"

#include <QQuickWindow>
#include <QTest>

namespace {

using test::RecordedRequest;

// How long a road waits for a printed job (rendering a receipt is slow in sanitizer builds);
// anything else the window or the server has to do is given the fixture's kWaitMs.
constexpr int kPrintWaitMs = 30000;

class CashierRoad : public test::RoadFixture
{
protected:
    PosSaleController *sale() const { return kit::Container::instance().find<PosSaleController>(); }

    // The cashier screen with the catalogue drawn and the keyboard resting on the scanner.
    void reachTheCashierScreen()
    {
        ASSERT_TRUE(waitForScreen(QStringLiteral("PosHomeView"), 20000)) << route().toStdString();
        EXPECT_EQ(route(), QStringLiteral("/pos/cashier"));
        ASSERT_NE(waitForItem(QStringLiteral("productCard2")), nullptr) << "the grid shows no products";
        ASSERT_TRUE(test::waitUntil([this] {
            QQuickItem *focused = window()->activeFocusItem();
            return sale() && sale()->selectedCustomer() && focused
                   && (focused->objectName() == QLatin1String("barcodeKeyListener")
                       || focused->objectName() == QLatin1String("productSearchField"));
        }, kWaitMs)) << "customer: " << (sale() && sale()->selectedCustomer() ? "chosen" : "none") << ", keyboard at: "
            << (window()->activeFocusItem() ? qPrintable(QString::fromLatin1(window()->activeFocusItem()->metaObject()->className())
                                                         + QLatin1Char(' ') + window()->activeFocusItem()->objectName())
                                            : "nothing");
    }

    // A scanner types fast and ends with Enter; the line it makes is the cart's `lines`-th.
    void scan(const QString &code, int lines)
    {
        type(code);
        key(Qt::Key_Return);
        ASSERT_TRUE(test::waitUntil([&] { return sale()->cartLines().size() == lines; }, kWaitMs)) << code.toStdString();
    }

    // F9 pays in cash; the print preview, when the machine asks for one, is confirmed.
    kit::Json payWithF9(int sales)
    {
        key(Qt::Key_F9);
        const bool sent = test::waitUntil([&] { return business.posRequests("POST", "/sales").size() == sales; }, kWaitMs);
        EXPECT_TRUE(sent) << "F9 sent no sale";
        if (!sent)
            return {};
        return business.bodyOf(business.posRequests("POST", "/sales").last());
    }

    bool printIfAsked(int jobs)
    {
        const bool done = test::waitUntil(
            [&] {
                if (QQuickItem *confirm = item(QStringLiteral("confirmButton")))
                    click(confirm);
                return printer.jobs().size() >= jobs;
            },
            kPrintWaitMs);
        EXPECT_TRUE(done) << "the receipt did not reach the printer";
        return done;
    }
};

class CashierRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
};
using ClosedRegisterRoadTest = CashierRoad;

// The receipt as a picture: ESC * 33 bands (24-dot double density), then the feed and the cut.
bool isRasterReceipt(const QByteArray &job)
{
    return job.contains(QByteArray("\x1b*!", 3)) && job.endsWith(QByteArray("\x1dV0"));
}

TEST_P(CashierRoadTest, AnOpenRegisterLeadsToTheCashierWhoSellsScannedAndPickedProductsAndPrints)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("SplashView")));
    reachTheCashierScreen();
    shoot(QStringLiteral("road-cashier-%1").arg(GetParam()));

    // Two scanned products, each its own line.
    scan(QStringLiteral("6281000000011"), 1);
    scan(QStringLiteral("6281000000028"), 2);

    // The burger from the grid asks for its extras; cheese makes it a line of its own.
    click(item(QStringLiteral("productCard2")));
    QList<QQuickItem *> options;
    ASSERT_TRUE(test::waitUntil([&] {
        options = test::visibleItems(window()->contentItem(), QStringLiteral("optionCheck"));
        return options.size() == 2;
    }, kWaitMs)) << "no extras dialog with the burger's two extras";
    click(options.first());
    ASSERT_TRUE(click(QStringLiteral("confirmExtras")));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cartLines().size() == 3; }, kWaitMs));
    shoot(QStringLiteral("road-cashier-cart-%1").arg(GetParam()));

    const kit::Json body = payWithF9(1);
    ASSERT_TRUE(body.is_object());
    ASSERT_EQ(body["products"].size(), 3u);
    EXPECT_EQ(body["products"][0]["variation_id"], 101);
    EXPECT_EQ(body["products"][1]["variation_id"], 102);
    EXPECT_EQ(body["products"][2]["variation_id"], 103);
    EXPECT_EQ(body["products"][2]["modifier"], kit::Json::array({test::kCheeseId}));
    EXPECT_EQ(body["contact_id"], 1);
    EXPECT_DOUBLE_EQ(body["final_total"].get<double>(), 12 + 2.5 + 25 + 3);
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_TRUE(isRasterReceipt(printer.jobs().first()));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cartLines().isEmpty(); }, kWaitMs));

    // The next customer: one scan and F9, again to the walk-in customer.
    scan(QStringLiteral("6281000000028"), 1);
    const kit::Json second = payWithF9(2);
    ASSERT_TRUE(second.is_object());
    EXPECT_EQ(second["contact_id"], 1);
    EXPECT_EQ(second["products"].size(), 1u);
    ASSERT_TRUE(printIfAsked(2));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cartLines().isEmpty(); }, kWaitMs));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 2);

    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

TEST_P(CashierRoadTest, AmountsTypedInArabicIndicDigitsAreChargedAndWhatCannotBeReadIsRefused)
{
    business.servePos(true, printer.port());
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();
    scan(QStringLiteral("6281000000028"), 1); // 2.50
    const auto retype = [&](const QString &field, const QString &text) {
        QQuickItem *target = waitForItem(field);
        EXPECT_NE(target, nullptr) << field.toStdString();
        if (!target)
            return target;
        // A click gives the field the keyboard, a double click selects the word under it (the
        // whole of "1"; "0" of "0.00"), and the typing replaces that.
        click(target);
        EXPECT_TRUE(test::waitUntil([&] { return target->hasActiveFocus(); }, kWaitMs)) << field.toStdString();
        const QPoint middle = target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint();
        QTest::mouseDClick(window(), Qt::LeftButton, Qt::NoModifier, middle);
        type(text);
        return target;
    };

    // Three waters, typed in Arabic-Indic digits in the line's quantity field.
    QQuickItem *quantity = retype(QStringLiteral("quantityField"), QString::fromUtf8("٣"));
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cartLines().at(0)->quantity() == 3; }, kWaitMs));

    // A discount that cannot be read is refused, and its field shows the discount charged.
    QQuickItem *discount = retype(QStringLiteral("discountField"), QStringLiteral("1,5"));
    ASSERT_NE(discount, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return discount->property("text").toString() == QLatin1String("0.00"); }, kWaitMs))
        << discount->property("text").toString().toStdString();
    EXPECT_EQ(sale()->cartLines().at(0)->lineDiscountAmount(), 0);
    ASSERT_NE(quantity, nullptr);
    EXPECT_EQ(quantity->property("text").toString(), QStringLiteral("3")) << "left, the field shows the quantity charged";

    // The customer hands over fifty, typed as an Arabic keyboard types it.
    QQuickItem *paid = retype(QStringLiteral("paidField"), QString::fromUtf8("٥٠"));
    ASSERT_NE(paid, nullptr);
    EXPECT_EQ(paid->property("text").toString(), QString::fromUtf8("٥٠"));

    const kit::Json body = payWithF9(1);
    ASSERT_TRUE(body.is_object());
    EXPECT_EQ(body["products"][0]["quantity"], 3.0);
    EXPECT_DOUBLE_EQ(body["final_total"].get<double>(), 7.5);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

TEST_F(ClosedRegisterRoadTest, AClosedRegisterIsOpenedWithTheCountedCashAndTheCashierScreenFollows)
{
    business.servePos(false);
    signInStaff(true);
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("PosMainView"), 20000));
    ASSERT_TRUE(click(QStringLiteral("openCashRegisterButton")));
    QQuickItem *amount = waitForItem(QStringLiteral("openingAmountField"));
    ASSERT_NE(amount, nullptr);
    click(amount);
    type(QString::fromUtf8("١٥٠")); // counted on an Arabic keyboard
    ASSERT_TRUE(click(QStringLiteral("openButton")));
    ASSERT_TRUE(test::waitUntil([&] { return business.posRequests("POST", "/cash-register/open").size() == 1; }, kWaitMs));
    EXPECT_EQ(business.bodyOf(business.posRequests("POST", "/cash-register/open").first())["initial_amount"], 150.0);
    reachTheCashierScreen();
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CashierRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
