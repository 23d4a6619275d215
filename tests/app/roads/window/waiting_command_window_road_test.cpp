// F9 pressed while a scanned code is still looked up waits for it, on the real window through the
// X server; meanwhile the cashier opens the customer dialog, or clears the cart and rings the
// water up again. F9 sells neither beneath the dialog nor the cart made since: it is dropped and
// the cashier told; pressed again, it sells the cart in hand. Nothing happening meanwhile, it
// sells the cart it was pressed on, the scanned code with it, once.
#include "app/core/functions/user_feedback.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/translations.h"
#include "window_road.h"

namespace {

using test::kCoffee;
using test::kWater;
using Lines = QList<std::pair<qint64, double>>;

enum class WhileF9Waits { nothing, customerDialogOpened, cartClearedAndRungUpAgain };

struct WaitingRoad {
    WhileF9Waits meanwhile;
    const char *name;
    const char *why; // what the cashier is told; none: F9 sells
};

void PrintTo(const WaitingRoad &c, std::ostream *os) { *os << c.name; }

class WaitingCommandWindowRoadTest : public test::WindowRoad, public ::testing::WithParamInterface<WaitingRoad>
{
protected:
    bool told(const char *why) const
    {
        const QString message = kit::Translations::fill(feedback::translate(QStringLiteral("waiting_command_dropped")),
                                                        {{QStringLiteral("key"), QStringLiteral("F9")},
                                                         {QStringLiteral("why"), feedback::translate(QString::fromLatin1(why))}});
        return notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), message);
    }
};

TEST_P(WaitingCommandWindowRoadTest, F9WaitingForAScanSellsOnlyTheTillItWasPressedOn)
{
    const WaitingRoad c = GetParam();
    serveTheTill();
    ASSERT_NO_FATAL_FAILURE(reachTheTillSignedIn());
    ASSERT_NO_FATAL_FAILURE(scanAtTheSearch(kWater));
    // The coffee's row comes only once the test lets it.
    business.server.holdNextAnswer(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/products/row/101/1"));
    ASSERT_NO_FATAL_FAILURE(scanThroughX(kCoffee));
    ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("F9"), false, 30));
    ASSERT_TRUE(waitFor([&] {
        return !business.posRequests("GET", "/products/row/101/1").isEmpty() && log.contains(QStringLiteral("SHORTCUT STRING => F9"));
    })) << "the till did not read the code and F9";

    switch (c.meanwhile) {
    case WhileF9Waits::nothing:
        break;
    case WhileF9Waits::customerDialogOpened:
        ASSERT_NE(clickUntilShown(QStringLiteral("quickAction_add_select_customer"), QStringLiteral("PosCustomerListView")), nullptr)
            << "the customer dialog did not open";
        break;
    case WhileF9Waits::cartClearedAndRungUpAgain: {
        QQuickItem *remove = waitForItem(QStringLiteral("deleteLineButton"));
        ASSERT_NE(remove, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickThroughX(remove));
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the cart was not cleared";
        QQuickItem *water = waitForItem(QStringLiteral("productCard1"));
        ASSERT_NE(water, nullptr);
        ASSERT_NO_FATAL_FAILURE(clickThroughX(water));
        ASSERT_TRUE(waitFor([&] { return inTheCart(kWater) == 1; })) << "the water was not rung up again";
        break;
    }
    }
    business.server.releasePiece();
    ASSERT_TRUE(waitFor([&] { return inTheCart(kCoffee) == 1; })) << "the coffee did not land";

    if (!c.why) {
        const kit::Json sold = payWithF9Pressed();
        EXPECT_EQ(linesOf(sold), (Lines{{102, 1}, {101, 1}})) << "F9 did not sell the cart it was pressed on";
        EXPECT_FALSE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("cart_is_empty")));
        ASSERT_TRUE(waitFor([&] { return !sale()->submitting(); }));
        EXPECT_EQ(sales(), 1);
        EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
        return;
    }
    ASSERT_TRUE(waitFor([&] { return told(c.why) || sales() > 0; })) << "F9 was neither dropped nor run" << popupsShown();
    EXPECT_EQ(sales(), 0) << "F9 sold a till it was not pressed on";
    EXPECT_TRUE(told(c.why)) << "the cashier was not told F9 was dropped";
    if (c.meanwhile == WhileF9Waits::customerDialogOpened) {
        EXPECT_NE(item(QStringLiteral("PosCustomerListView")), nullptr) << "the dialog went";
        ASSERT_NO_FATAL_FAILURE(keyThroughX(QStringLiteral("Escape")));
        ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("PosCustomerListView")) && window()->activeFocusItem(); }))
            << "the dialog did not close" << popupsShown();
    }
    EXPECT_EQ(sales(), 0) << "F9 ran once the dialog closed";
    EXPECT_EQ(inTheCart(kWater), 1);

    // The cart in hand is sold by F9 pressed on it.
    const kit::Json sold = payWithF9(1);
    EXPECT_EQ(linesOf(sold), (Lines{{102, 1}, {101, 1}}));
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

const WaitingRoad kWaitingRoads[] = {
    {WhileF9Waits::nothing, "Nothing", nullptr},
    {WhileF9Waits::customerDialogOpened, "CustomerDialogOpened", "waiting_command_till_covered"},
    {WhileF9Waits::cartClearedAndRungUpAgain, "CartClearedAndTheWaterRungUpAgain", "waiting_command_cart_changed"},
};

INSTANTIATE_TEST_SUITE_P(Roads, WaitingCommandWindowRoadTest, ::testing::ValuesIn(kWaitingRoads),
                         [](const ::testing::TestParamInfo<WaitingRoad> &info) { return std::string(info.param.name); });

} // namespace
