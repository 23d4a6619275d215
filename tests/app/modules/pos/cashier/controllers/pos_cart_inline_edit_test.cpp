// The values typed in a cart line's own fields, in virtual time: what lands and when.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using test::makeProduct;

class PosCartInlineEditTest : public test::PosFixture
{
protected:
    test::VirtualTime time;
};

TEST_F(PosCartInlineEditTest, TypedValuesLand250msAfterTheLastKeystroke_OnlyNumbersInRange)
{
    serveOpenRegister();
    startEngine();
    test::run(sale->cart()->addProductToCart(makeProduct(1, 10)));
    test::run(sale->cart()->addProductToCart(makeProduct(2, 20)));

    // Letters and a zero quantity are ignored; a zero price is taken.
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("abc"));
    time.advance(250);
    sale->editLineInline(0, PosSaleController::QuantityField, QStringLiteral("0"));
    time.advance(250);
    EXPECT_EQ(sale->cart()->cartLines().at(0)->quantity(), 1);
    EXPECT_TRUE(sale->inlineEditing());
    sale->editLineInline(1, PosSaleController::PriceField, QStringLiteral(" 0 "));
    time.advance(249);
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(1)->unitPriceIncTax(), 20);
    time.advance(1);
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(1)->unitPriceIncTax(), 0);

    // A price typed on one line and, within 250 ms, a quantity on another: only the quantity lands.
    sale->editLineInline(0, PosSaleController::PriceField, QStringLiteral("7"));
    time.advance(100);
    sale->editLineInline(1, PosSaleController::QuantityField, QStringLiteral("3"));
    time.advance(250);
    EXPECT_DOUBLE_EQ(sale->cart()->cartLines().at(0)->unitPriceIncTax(), 10);
    EXPECT_EQ(sale->cart()->cartLines().at(1)->quantity(), 3);
    EXPECT_EQ(sale->cart()->selectedLineIndex(), 1);
    EXPECT_EQ(sale->formatQuantity(1.5), "1.50");
    EXPECT_EQ(sale->formatAmount(34.5), "34.50");
}

} // namespace
