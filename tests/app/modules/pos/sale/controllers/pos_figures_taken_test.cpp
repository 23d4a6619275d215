// Completing a sale takes in the figures being edited, against the loopback business server: a
// line's edit still waiting for its pause is sold, and a figure typed that was not taken keeps
// every completion from selling the line's old figure until it is typed again or changed from elsewhere.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "pos_till_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;
using test::makeProduct;

class PosFiguresTakenTest : public test::PosTillFixture
{
protected:
    // The cart: one product at 10.00.
    void oneLine()
    {
        sale->clearCartForShortcut();
        test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    }
    // Each way the cashier completes a sale; true when a sale went out.
    bool complete(const char *way)
    {
        const qsizetype before = salePosts().size();
        if (QLatin1String(way) == QLatin1String("split")) {
            std::unique_ptr<PosMultiPaymentDialogState> split(home->bottomBar()->openMultiPayment());
            if (!split)
                return false;
            split->setAmount(0, QString::number(sale->cart()->finalTotal() + 100));
            split->completeSale();
        } else {
            test::run(home->bottomBar()->payAndComplete(QString::fromLatin1(way)));
        }
        test::processEvents(20);
        return waitUntil([&] { return !sale->submitting(); }) && salePosts().size() > before;
    }
};

TEST_F(PosFiguresTakenTest, AnEditStillWaitingIsSold_AFigureNotTakenRefusesEveryCompletionUntilTypedOrChanged)
{
    start();
    for (const char *way : {"cash", "card", "split"}) {
        SCOPED_TRACE(way);
        // Typed and completed before the pause: the figure typed is sold.
        oneLine();
        sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("3"));
        ASSERT_TRUE(complete(way));
        EXPECT_EQ(bodyOf(salePosts().last())["products"][0]["quantity"], 3);
        EXPECT_DOUBLE_EQ(bodyOf(salePosts().last())["final_total"].get<double>(), 30);

        // Typed so that it cannot be read: refused aloud, and refused again while it stands.
        oneLine();
        const qsizetype sold = salePosts().size();
        sale->editLineInline(0, PosSaleController::PriceField, QStringLiteral("9..5"));
        for (int press = 0; press < 2; ++press) {
            notices.clear();
            EXPECT_FALSE(complete(way)) << "press " << press;
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "sale_refused_figure_not_taken")) << "press " << press;
        }
        // Its figure changed from elsewhere, it stands no more.
        sale->cart()->updateLineInclusivePrice(0, 12);
        sale->editLineInline(0, PosSaleController::DiscountField, QStringLiteral("-1"));
        time.advance(PosSaleController::kEditDebounceMs);
        EXPECT_FALSE(complete(way)) << "a discount refused at its pause";
        // Typed again so that it reads: the sale goes with it.
        sale->editLineInline(0, PosSaleController::DiscountField, QStringLiteral("2"));
        ASSERT_TRUE(complete(way));
        EXPECT_EQ(salePosts().size(), sold + 1);
        EXPECT_DOUBLE_EQ(bodyOf(salePosts().last())["products"][0]["line_discount_amount"].get<double>(), 2);
        EXPECT_DOUBLE_EQ(bodyOf(salePosts().last())["final_total"].get<double>(), 10);
    }

    // A figure refused on a cart left behind does not stand in the cart on screen.
    oneLine();
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("x"));
    time.advance(PosSaleController::kEditDebounceMs);
    sale->openFreshCashierSession();
    test::run(sale->cart()->addProductToCart(makeProduct(2, 4)));
    EXPECT_TRUE(complete("cash"));
}

} // namespace
