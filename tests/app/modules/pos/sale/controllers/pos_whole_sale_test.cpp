// One sale from start to end against the loopback business server: the register is open,
// two products go into the cart (one of them twice, one with a rule discount), an invoice
// discount is given, the total is paid in cash and by card, and the server receives the sale.
#include "app/modules/pos/sale/controllers/pos_discount_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using test::makeProduct;

class PosWholeSaleTest : public test::PosFixture
{
protected:
    test::VirtualTime time; // 2026-01-01 09:00 local
};

TEST_F(PosWholeSaleTest, FromAnOpenRegisterToTheSaleOnTheServer)
{
    serveOpenRegister();
    answer("GET", "/discounts", {{"data", {test::ruleJson(1, "Five off", 1, "fixed", 5, {{"variations", {2}}})}}});
    startEngine();
    ASSERT_TRUE(waitUntil([this] { return discounts->discounts().size() == 1; }));
    test::run(sale->payments()->loadPaymentOptions(1));

    // Base 100 at 15 % twice, and base 15 less the rule's 5: S = 210, T = 30, G = 240.
    test::run(sale->cart()->addProductToCart(makeProduct(1, 100, 15)));
    test::run(sale->cart()->addProductToCart(makeProduct(2, 15)));
    test::run(sale->cart()->addProductToCart(makeProduct(1, 100, 15)));
    ASSERT_EQ(sale->cart()->cartLines().size(), 2);
    // 10 % of 240 is 24, of which 30/240 (3) comes off the tax: tax 27, total 216; the sale sends
    // the subtotal of 210 as its total before tax.
    sale->cart()->applyOverallDiscount("percentage", 10);
    EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), 216);
    ASSERT_TRUE(sale->cart()->setPaymentRows({sale->payments()->paymentRowFor("cash", 11, 200).toVariantMap(), sale->payments()->paymentRowFor("card", 12, 16).toVariantMap()}));
    sale->cart()->calculateChangeReturn(sale->cart()->totalPaid());
    restaurant->selectTableAt(0);
    restaurant->selectWaiterAt(0);
    server.clearRequests();

    const std::optional<PosSaleModel> created = test::run(sale->createSale());
    ASSERT_TRUE(created);
    EXPECT_EQ(created->invoiceNo, "INV-77");

    const QList<test::RecordedRequest> posts = requestsTo("POST", "/sales");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts.first().header("Content-Type"), "application/json");
    const kit::Json expected = kit::Json::parse(R"({
        "location_id": 1,
        "contact_id": 1,
        "products": [
            {"product_id": 1001, "variation_id": 1, "quantity": 2.0, "unit_price_before_discount": 100.0, "unit_price": 100.0,
             "unit_price_inc_tax": 115.0, "item_tax": 15.0, "tax_id": 1, "line_discount_type": "fixed",
             "line_discount_amount": 0.0, "line_total": 200.0},
            {"product_id": 1002, "variation_id": 2, "quantity": 1.0, "unit_price_before_discount": 15.0, "unit_price": 10.0,
             "unit_price_inc_tax": 10.0, "item_tax": 0.0, "tax_id": null, "line_discount_type": "fixed",
             "line_discount_amount": 5.0, "line_total": 10.0}
        ],
        "payment": [
            {"method": "cash", "account_id": 11, "amount": 200.0, "paid_on": "2026-01-01T09:00:00.000"},
            {"method": "card", "account_id": 12, "amount": 16.0, "paid_on": "2026-01-01T09:00:00.000"}
        ],
        "status": "final",
        "discount_type": "percentage",
        "discount_amount": 10.0,
        "final_total": 216.0,
        "total_before_tax": 210.0,
        "tax_amount": 27.0,
        "change_return": 0.0,
        "res_table_id": 4,
        "res_waiter_id": 9,
        "is_credit_sale": 0
    })");
    EXPECT_EQ(bodyOf(posts.first()), expected) << bodyOf(posts.first()).dump(2);

    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_TRUE(sale->cart()->payments().isEmpty());
    EXPECT_DOUBLE_EQ(sale->cart()->finalTotal(), 0);
    EXPECT_EQ(sale->cart()->discountType(), "fixed");
    EXPECT_FALSE(restaurant->hasSelectedTable());
    EXPECT_EQ(sale->printing()->lastPrintSnapshot()->items.size(), 2);
    EXPECT_TRUE(waitUntil([this] { return requestsTo("GET", "/sales").size() == 1; }));
}

} // namespace
