/*
 * Exercises the creation of a sale from a filled cart to the posted JSON body, the printed
 * snapshot and the state left for the next sale. Tests build a sale with add() and pay(), run it
 * with create() and read what the scripted server received through sentBody(). Refusals are
 * checked from the other side: no request goes out, a notice appears and the cart and payments
 * stay. A successful sale empties the cart, and several loops rely on that to start their next
 * case.
 */
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_customer_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/preferences_store.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;
using test::makeProduct;

class PosSaleCreationTest : public test::PosFixture
{
protected:
    PosSaleCreationTest()
    {
        serveOpenRegister();
        startEngine();
        // pay() looks up default accounts, so the options must be loaded before a test pays: cash
        // then resolves to account 11 and card to 12. The recorded requests are cleared afterwards
        // so that a test counts only its own.
        test::run(sale->payments()->loadPaymentOptions(1));
        server.clearRequests();
    }

    // Sets the quantity on the last cart line, so it relies on the added product having landed
    // there.
    void add(const PosProductModel &product, double quantity = 1)
    {
        test::run(sale->cart()->addProductToCart(product));
        sale->cart()->updateProductQuantity(int(sale->cart()->cartLines().size()) - 1, quantity);
    }
    // setPayments replaces the whole list, so the current rows are read first and the new one
    // appended. Calling it twice, as with cash 70 and card 30, gives a split payment.
    void pay(const char *method, double amount)
    {
        QList<PosPaymentRow> rows = sale->cart()->payments();
        rows << sale->payments()->paymentRowFor(QString::fromLatin1(method), sale->payments()->getDefaultAccountIdForMethod(QString::fromLatin1(method)), amount);
        sale->cart()->setPayments(rows);
    }
    std::optional<PosSaleModel> create() { return test::run(sale->createSale()); }
    // Gives the body of the latest sale request, or a null value when none was sent, so a
    // comparison fails instead of reading from an empty list.
    kit::Json sentBody() const
    {
        const QList<test::RecordedRequest> posts = requestsTo("POST", "/sales");
        return posts.isEmpty() ? kit::Json() : bodyOf(posts.last());
    }

    // Members are built before the constructor body runs, so the engine already starts on the
    // fixed clock. That makes the exact paid_on text in the expected bodies possible.
    test::VirtualTime time; // 2026-01-01 09:00 local
};

TEST_F(PosSaleCreationTest, CashOverTheTotalSendsTheWholeBody)
{
    // The price of 100 plus 15 tax gives 115, and 120 in cash leaves 5 of change. The payment row
    // keeps the 120 handed over, not the 115 due.
    add(makeProduct(1, 100, 15));
    pay("cash", 120);
    ASSERT_TRUE(create());

    const kit::Json expected = kit::Json::parse(R"({
        "location_id": 1, "contact_id": 1,
        "products": [{"product_id": 1001, "variation_id": 1, "quantity": 1.0, "unit_price_before_discount": 100.0,
                      "unit_price": 100.0, "unit_price_inc_tax": 115.0, "item_tax": 15.0, "tax_id": 1,
                      "line_discount_type": "fixed", "line_discount_amount": 0.0, "line_total": 100.0}],
        "payment": [{"method": "cash", "account_id": 11, "amount": 120.0, "paid_on": "2026-01-01T09:00:00.000"}],
        "status": "final", "discount_type": "fixed", "discount_amount": 0.0, "final_total": 115.0,
        "total_before_tax": 100.0, "tax_amount": 15.0, "change_return": 5.0, "is_credit_sale": 0})");
    // Comparing the whole object also catches an extra key, which the key by key checks of the
    // next test would let through.
    EXPECT_EQ(sentBody(), expected) << sentBody().dump(2);
}

TEST_F(PosSaleCreationTest, TheBodyFollowsPaymentsDiscountTableWaiterAndNote)
{
    struct Case {
        const char *name;
        double price;
        QList<QPair<const char *, double>> payments;
        // Handed to setCreditSale, but false does not rule out credit: 60 paid on 100 still sends
        // is_credit_sale 1.
        bool credit;
        QString discountType;
        // For a percentage this is the rate: 10 on a price of 100 is sent as 10.0, while the final
        // total becomes 90.0. At 100 the total is 0, and the card row entered is replaced by a
        // cash row of 0 without an account.
        double discountValue;
        bool restaurant;
        QString note;
        kit::Json expect; // keys compared one by one; null means "absent"
    };
    // The two rows at 10.0001 sit on either side of the rounding: the total is charged as 10.00,
    // so cash of 10.00 settles it, while 9.98 is 0.02 short and turns the sale into a credit sale.
    const Case cases[] = {
        {"partial payment goes on credit", 100, {{"cash", 60}}, false, "fixed", 0, false, "",
         {{"is_credit_sale", 1}, {"change_return", 0.0}, {"res_table_id", nullptr}, {"additional_notes", nullptr}}},
        {"the credit flag alone", 100, {{"cash", 100}}, true, "fixed", 0, false, "", {{"is_credit_sale", 1}}},
        {"a price beyond the cent is charged to the cent", 10.0001, {{"cash", 10.00}}, false, "fixed", 0, false, "",
         {{"is_credit_sale", 0}, {"final_total", 10.0}, {"total_before_tax", 10.0}, {"tax_amount", 0.0}}},
        {"short by more than a cent", 10.0001, {{"cash", 9.98}}, false, "fixed", 0, false, "", {{"is_credit_sale", 1}}},
        {"split over two methods", 100, {{"cash", 70}, {"card", 30}}, false, "fixed", 0, false, "",
         {{"is_credit_sale", 0}, {"payment", {{{"method", "cash"}, {"account_id", 11}, {"amount", 70.0}, {"paid_on", "2026-01-01T09:00:00.000"}},
                                              {{"method", "card"}, {"account_id", 12}, {"amount", 30.0}, {"paid_on", "2026-01-01T09:00:00.000"}}}}}},
        {"a percentage discount is sent as entered", 100, {{"cash", 90}}, false, "percentage", 10, false, "",
         {{"discount_type", "percentage"}, {"discount_amount", 10.0}, {"final_total", 90.0}, {"is_credit_sale", 0}}},
        {"a zero total sends one cash payment of 0", 100, {{"card", 100}}, false, "percentage", 100, false, "",
         {{"final_total", 0.0}, {"is_credit_sale", 0},
          {"payment", {{{"method", "cash"}, {"amount", 0.0}, {"paid_on", "2026-01-01T09:00:00.000"}}}}}},
        {"table, waiter and note", 100, {{"cash", 100}}, false, "fixed", 0, true, "  no onions ",
         {{"res_table_id", 5}, {"res_waiter_id", 9}, {"additional_notes", "no onions"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        // The cart is not cleared by hand here. Each pass depends on the sale before it having
        // succeeded and emptied the lines and payments, which is why create() is asserted and not
        // merely expected.
        add(makeProduct(1, c.price));
        sale->cart()->applyOverallDiscount(c.discountType, c.discountValue);
        for (const auto &[method, amount] : c.payments)
            pay(method, amount);
        sale->setCreditSale(c.credit);
        sale->setSaleNote(c.note);
        if (c.restaurant) {
            restaurant->selectTableAt(1);
            restaurant->selectWaiterAt(0);
        }
        ASSERT_TRUE(create());
        const kit::Json body = sentBody();
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it) {
            // A key sent with an explicit null would fail too, since the key itself must be
            // missing. In the other branch a missing key reads as null and so differs from the
            // expected value.
            if (it.value().is_null())
                EXPECT_FALSE(body.contains(it.key())) << it.key();
            else
                EXPECT_EQ(body.value(it.key(), kit::Json()), it.value()) << it.key();
        }
    }
}

TEST_F(PosSaleCreationTest, ChecksRunInOrderAndARefusalSendsNothing)
{
    PosProductModel untaxedId = makeProduct(3, 10);
    untaxedId.sellingPriceIncTax = 11.5; // a taxed price without a tax id
    PosProductModel dear = makeProduct(1, 150);
    struct Case {
        const char *name;
        bool emptyCart;
        bool closedRegister;
        int customer; // row of the loaded customers: 0 walk-in, 1 Sara (900 of 1000 used)
        PosProductModel product;
        Kind kind;
        QString message;
    };
    // Rows carry the trouble of a later check as well, so the message shows which check came
    // first: the empty cart row also has a closed register, and the closed register row also has a
    // customer over the limit. For that customer 900 already used plus 150 makes 1050, beyond the
    // 1000 allowed.
    const Case cases[] = {
        {"empty cart before everything", true, true, 1, dear, Kind::warningSnackbar, "cart_is_empty"},
        {"register before the credit limit", false, true, 1, dear, Kind::warningSnackbar, "cash_register_not_open"},
        {"credit limit on the whole total, paid or not", false, false, 1, dear, Kind::warningSnackbar, "credit_limit_exceeded"},
        {"a taxed price without tax id", false, false, 0, untaxedId, Kind::errorSnackbar,
         "المنتج Product 3 يحتوي على ضريبة لكن tax_id غير موجود"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Has to drop the payments as well as the lines, because each pass adds one payment and
        // then expects exactly one.
        sale->cart()->clearCart();
        notices.clear();
        if (!c.emptyCart)
            add(c.product);
        // Far more than any total here, so a refusal over the credit limit cannot come from an
        // unpaid remainder.
        pay("cash", 1000);
        sale->setSelectedCustomer(customers->customers().at(c.customer));
        PosCashRegisterModel open;
        open.isOpen = true;
        // No register model at all counts as a closed register. The last row leaves it open, and
        // the walk-in sale after the loop needs that.
        context->updateCashRegisterStatus(c.closedRegister ? std::nullopt : std::optional<PosCashRegisterModel>(open));

        EXPECT_FALSE(create());
        EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty());
        ASSERT_TRUE(notices.last());
        EXPECT_EQ(notices.last()->kind, c.kind);
        EXPECT_EQ(notices.last()->message, c.message);
        EXPECT_EQ(sale->cart()->cartLines().size(), c.emptyCart ? 0 : 1) << "the cart stays";
        EXPECT_EQ(sale->cart()->payments().size(), 1) << "the payments stay";
    }
    EXPECT_EQ(sale->submitStatus(), StatusRequest::failure) << "only the tax check touches the status";

    // A walk-in customer is never held to a credit limit, in any letter case.
    PosCustomerModel walkIn;
    walkIn.id = 5;
    walkIn.name = QStringLiteral("WALK-IN guest");
    // The limit of 10 is already used up and the 150 sale has no payment, so this customer would
    // be refused if the limit applied.
    walkIn.creditLimit = 10;
    walkIn.balance = 10;
    sale->cart()->clearCart();
    add(dear);
    sale->setSelectedCustomer(walkIn);
    ASSERT_TRUE(create());
    EXPECT_EQ(sentBody().value("contact_id", 0), 5);
}

TEST_F(PosSaleCreationTest, WithoutAnyCustomerTheSaleIsRefusedBeforeTheRegisterIsLookedAt)
{
    // A cashier screen whose context knows no customers at all, and whose register is closed.
    kit::Container bare;
    // The separate container keeps the fixture's loaded customers out of reach. It is declared
    // before the sale controller built on it and so is destroyed after it.
    bare.put(std::make_unique<PosController>(bare));
    PosSaleController lonely(bare);
    lonely.onInit();
    // With a product in the cart the empty cart check passes, which leaves the missing customer as
    // the first thing to refuse.
    test::run(lonely.cart()->addProductToCart(makeProduct(1, 10)));
    notices.clear();
    EXPECT_FALSE(test::run(lonely.createSale()));
    ASSERT_TRUE(notices.last());
    EXPECT_EQ(notices.last()->message, "please_select_customer");
    EXPECT_TRUE(requestsTo("POST", "/sales").isEmpty());
}

TEST_F(PosSaleCreationTest, ARefusedSaleKeepsEverythingForTheNextTry)
{
    // The msg text of the refused reply is what the cashier must see, so it is matched word for
    // word in the error notice below.
    answer("POST", "/sales", {{"success", false}, {"msg", "Stock changed"}}, 422);
    add(makeProduct(1, 100));
    sale->cart()->applyOverallDiscount("fixed", 10);
    pay("cash", 50);
    sale->setCreditSale(true);
    sale->setSaleNote("keep me");
    // This is Sara, who has 900 of 1000 used. The sale totals 100 less 10, which brings her to
    // 990, so the local credit check passes and the refusal really comes from the server.
    sale->setSelectedCustomer(customers->customers().at(1));
    restaurant->selectTableAt(0);
    restaurant->selectWaiterAt(0);

    EXPECT_FALSE(create());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "error_title", "Stock changed"));
    EXPECT_EQ(sale->submitStatus(), StatusRequest::failure);
    EXPECT_FALSE(sale->submitting());
    EXPECT_EQ(sale->cart()->cartLines().size(), 1);
    EXPECT_EQ(sale->cart()->payments().size(), 1);
    EXPECT_DOUBLE_EQ(sale->cart()->discountValue(), 10);
    EXPECT_TRUE(sale->creditSale());
    EXPECT_EQ(sale->saleNote(), "keep me");
    EXPECT_EQ(sale->selectedCustomer()->id, 2);
    EXPECT_EQ(restaurant->selectedTableName(), "T4");
    EXPECT_EQ(restaurant->selectedWaiterName(), "Omar");

    // Unreachable server (the connection is refused, so the sale surely did not arrive): the
    // same, with the connection message.
    env.setApiBase(QStringLiteral("http://127.0.0.1:9"));
    // Nothing is added again before this second try; it can reach the connection step only because
    // the first refusal kept the cart, customer and payment.
    EXPECT_FALSE(create());
    EXPECT_EQ(notices.last()->message, "Failed to connect to server");
    EXPECT_EQ(sale->cart()->cartLines().size(), 1);
}

TEST_F(PosSaleCreationTest, ASuccessfulSaleIsPrintedFromASnapshotAndTheCashierIsReadyForTheNext)
{
    env.prefs().setString("last_employee_username", "ali");
    // The reply names no total, so the 230 expected in the snapshot has to come from the cart: two
    // pieces at 100 plus 15 tax each.
    answer("POST", "/sales", envelope({{"id", 78}, {"invoice_no", ""}, {"tax_amount", 30}}));
    add(makeProduct(1, 100, 15), 2);
    pay("card", 300);
    PosCustomerModel nadia;
    nadia.id = 3;
    nadia.name = QStringLiteral("Nadia");
    // A customer other than the default is chosen so that the return to customer 1 after the sale
    // can be seen.
    sale->setSelectedCustomer(nadia);
    sale->setSaleNote("gift");
    sale->setInlineEditing(true);
    restaurant->selectTableAt(1);
    restaurant->selectWaiterAt(0);

    const std::optional<PosSaleModel> created = create();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->id, 78);

    ASSERT_TRUE(sale->printing()->lastPrintSnapshot());
    const PrintSnapshot &snapshot = *sale->printing()->lastPrintSnapshot();
    EXPECT_EQ(snapshot.saleId, 78);
    EXPECT_EQ(snapshot.invoiceNo, "78") << "an empty invoice number prints the sale id";
    ASSERT_EQ(snapshot.items.size(), 1) << "taken before the cart was cleared";
    EXPECT_DOUBLE_EQ(snapshot.items[0]->quantity(), 2);
    EXPECT_DOUBLE_EQ(snapshot.total, 230);
    EXPECT_EQ(snapshot.paymentMethod, "card");
    EXPECT_EQ(snapshot.locationName, "Main Branch");
    EXPECT_EQ(snapshot.taxNumber, "300123");
    EXPECT_EQ(snapshot.tableName, "T5");
    EXPECT_EQ(snapshot.waiterName, "Omar");
    EXPECT_EQ(snapshot.cashierName, "ali");
    // Printing runs on after create() has returned, so its warning has to be waited for and not
    // checked at once.
    EXPECT_TRUE(waitUntil([this] { return notices.has(Kind::warningSnackbar, "warning", "حدد طابعة الكاشير أولاً"); }))
        << "printing starts after the sale, without a cashier printer it warns";

    EXPECT_EQ(sale->submitStatus(), StatusRequest::success);
    EXPECT_EQ(sale->history()->selectedSale()->id, 78);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_TRUE(sale->cart()->payments().isEmpty());
    EXPECT_FALSE(sale->inlineEditing());
    EXPECT_FALSE(sale->saleNote());
    EXPECT_EQ(sale->selectedCustomer()->id, 1) << "back to the default customer";
    EXPECT_FALSE(restaurant->hasSelectedTable());
    EXPECT_FALSE(restaurant->hasSelectedWaiter());
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "success", "sale_created_successfully"));
    EXPECT_TRUE(waitUntil([this] { return requestsTo("GET", "/sales").size() == 1; })) << "the history reloads";
    // The snapshot's lines are copies: the next sale's cart does not reach them.
    add(makeProduct(1, 100, 15), 5);
    EXPECT_DOUBLE_EQ(snapshot.items[0]->quantity(), 2);
}

TEST_F(PosSaleCreationTest, OneCartGivesOneSaleWhateverIsPressedMeanwhile)
{
    test::ScriptedReply slow;
    // The delay keeps the first sale in flight while the second press and the express key are
    // tried.
    slow.delayMs = 300;
    slow.body = kit::dumpJson(envelope({{"id", 77}, {"invoice_no", "INV-77"}}));
    server.on("POST", "/api/pos/v1/sales", slow);
    add(makeProduct(1, 10));
    pay("cash", 10);

    // The task is kept instead of run to its end. It starts at once and must mark the sale as
    // submitting before it first suspends, because the next line checks this without the event
    // loop having run.
    QCoro::Task<std::optional<PosSaleModel>> first = sale->createSale();
    EXPECT_TRUE(sale->submitting());
    EXPECT_FALSE(test::run(sale->createSale())) << "a second press does nothing";
    test::run(sale->processExpressSale("card"));
    EXPECT_EQ(sale->cart()->payments().first().method, "cash") << "an express key does not touch the sale on its way";
    // Only now is the first sale waited for, so a request sent by either of the other two presses
    // would show in the count below.
    EXPECT_TRUE(test::run(std::move(first)));
    EXPECT_EQ(requestsTo("POST", "/sales").size(), 1);
}

TEST_F(PosSaleCreationTest, ExpressCheckoutPaysTheWholeTotalWithOneRow)
{
    struct Case {
        const char *name;
        QString method;
        kit::Json options; // payment options reply, null: the fixture's
        kit::Json payment; // the one payment sent; null: nothing sent
        QString warning;
    };
    const Case cases[] = {
        {"cash into the default cash account", "cash", nullptr,
         {{"method", "cash"}, {"account_id", 11}, {"amount", 12.5}, {"paid_on", "2026-01-01T09:00:00.000"}, {"note", "Express checkout"}}, ""},
        {"another method goes without an account", "bank_transfer", nullptr,
         {{"method", "bank_transfer"}, {"amount", 12.5}, {"paid_on", "2026-01-01T09:00:00.000"}, {"note", "Express checkout"}}, ""},
        {"no default card account", "card", envelope({{"default_accounts", {{"cash", 11}}}}), nullptr, "لم يتم تحديد حساب شبكة افتراضي"},
        {"no default cash account", "cash", envelope({{"default_accounts", kit::Json::object()}}), nullptr, "لم يتم تحديد حساب نقدي افتراضي"},
    };
    // Options loaded by one case stay loaded for the next, so the cases that use the fixture's
    // accounts must come before those that replace them.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.options.is_null()) {
            answer("GET", "/payments/options", c.options);
            test::run(sale->payments()->loadPaymentOptions(1));
        }
        server.clearRequests();
        notices.clear();
        add(makeProduct(1, 12.5));
        // No payment is entered beforehand; the express sale itself has to create the single row
        // for the full 12.5.
        test::run(sale->processExpressSale(c.method));
        const QList<test::RecordedRequest> posts = requestsTo("POST", "/sales");
        if (c.payment.is_null()) {
            EXPECT_TRUE(posts.isEmpty());
            EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", c.warning));
            // A refused express sale leaves its product in the cart, which would add to the next
            // case's total. After a successful one the cart is already empty.
            sale->cart()->clearCart();
        } else {
            ASSERT_EQ(posts.size(), 1);
            // The exact match shows that there is one row only, and that the bank transfer row has
            // no account_id key at all.
            EXPECT_EQ(bodyOf(posts.first())["payment"], kit::Json::array({c.payment}));
        }
    }

    // A default card account that is not among the card accounts: the id without a name.
    answer("GET", "/payments/options", envelope({{"accounts_by_method", {{"card", {{{"id", 1}, {"name", "Other"}}}}}},
                                                 {"default_accounts", {{"card", 12}}}}));
    test::run(sale->payments()->loadPaymentOptions(1));
    const PosPaymentRow row = sale->payments()->paymentRowFor("card", 12, 5);
    EXPECT_EQ(row.accountId, 12);
    EXPECT_FALSE(row.accountName);

    // Nothing to sell, or a closed register: nothing is paid.
    notices.clear();
    // The last case was refused and its cart cleared by hand, so there is nothing left to sell at
    // this point.
    test::run(sale->processExpressSale("cash"));
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "warning", "cart_is_empty"));
}

} // namespace
