// A cashier's afternoon against the loopback server: the sales list narrowed to due sales, a
// further payment on one, a return of one line of a final sale refunded in cash, a return
// without an invoice of two picked products for a chosen customer, and that return found in
// the returns list and opened.
#include "app/modules/pos/sale/controllers/history/pos_visible_sales.h"
#include "app/modules/pos/returns/controllers/pos_return_controller.h"
#include "app/modules/pos/returns/controllers/pos_sale_actions.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "app/modules/pos/returns/controllers/pos_sale_payment_form.h"
#include "support/pos_fixture.h"

#include <QUrlQuery>
#include <atomic>
#include <gtest/gtest.h>

namespace {

// Builds one sale in the shape that both the list reply and the details reply use. Only the id and
// the two statuses vary; the invoice number follows the id, so 41 gives INV-41. The total is fixed
// at 115, which the payment check further down relies on.
kit::Json saleJson(qint64 id, const char *status, const char *payment)
{
    return {{"id", id}, {"invoice_no", "INV-" + std::to_string(id)}, {"status", status}, {"payment_status", payment},
            {"transaction_date", "2026-01-01 08:00:00"}, {"final_total", 115}, {"contact", {{"id", 2}, {"name", "Sara"}}}};
}

// Builds a product-row reply with prices that don't depend on the product: 10 plus 1.5 tax gives
// 11.5. The product id is the variation id plus 1000, so variation 6 becomes 1006, the same pair
// that the invoice line of INV-42 carries.
kit::Json row(int variationId)
{
    return {{"success", true},
            {"data", {{"product_id", variationId + 1000}, {"variation_id", variationId}, {"name", "P" + std::to_string(variationId)},
                      {"unit_price", 10}, {"unit_price_inc_tax", 11.5}, {"unit_item_tax", 1.5}}}};
}

// Scripts all the server's replies in the constructor, so they are in place before the test body
// builds a controller. Most are fixed; the sales list depends on the query, and the two
// sell-returns handlers share a counter, so what is posted shows up in the list read later.
class PosReturnsFlowTest : public test::PosFixture
{
protected:
    PosReturnsFlowTest()
    {
        // Filters as the test needs it: no payment_status gives sales 41 and 42 in that order,
        // "due" gives 41 alone, and other values give an empty list.
        server.on("GET", "/api/pos/v1/sales", [](const test::RecordedRequest &request) {
            const QString payment = QUrlQuery(request.query).queryItemValue(QStringLiteral("payment_status"));
            kit::Json list = kit::Json::array();
            if (payment.isEmpty() || payment == QLatin1String("due"))
                list.push_back(saleJson(41, "final", "due"));
            if (payment.isEmpty())
                list.push_back(saleJson(42, "final", "paid"));
            test::ScriptedReply reply;
            reply.body = kit::dumpJson({{"success", true}, {"data", list}});
            return reply;
        });
        answer("GET", "/sales/41", envelope(saleJson(41, "final", "due")));
        answer("GET", "/payments/options",
               envelope({{"payment_types", {{{"value", "cash"}, {"name", "Cash"}}}}, {"accounts_by_method", {{"cash", {{{"id", 11}, {"name", "Drawer"}}}}}},
                         {"default_accounts", {{"cash", 11}}}}));
        answer("POST", "/sales/41/payments", envelope({{"id", 900}, {"amount", 115}}));
        answer("GET", "/sales/validate-return/INV-42",
               envelope({{"id", 42}, {"invoice_no", "INV-42"}, {"contact", {{"id", 2}, {"name", "Sara"}}},
                         {"sell_lines",
                          {{{"id", 51}, {"product_id", 1006}, {"variation_id", 6}, {"name", "P6"}, {"quantity", 2}, {"available_quantity", 2},
                            {"unit_price", 50}, {"unit_price_inc_tax", 57.5}}}}}));
        // The one location has the key 1, and the product rows below are scripted just for paths
        // ending in that 1.
        answer("GET", "/sell-returns/create-data", {{"success", true}, {"data", {{"locations", {{"1", "Main"}}}, {"taxes", kit::Json::object()}}}});
        answer("GET", "/customers", {{"success", true}, {"data", {{{"id", 2}, {"name", "Sara"}, {"mobile", "0550"}}}}});
        answer("GET", "/sell-returns/product-row/6/1", row(6));
        answer("GET", "/sell-returns/product-row/8/1", row(8));
        // The counter goes up before the id is built, so the first return gets 601 and the second
        // 602.
        server.on("POST", "/api/pos/v1/sell-returns", [this](const test::RecordedRequest &) {
            ++recorded;
            test::ScriptedReply reply;
            reply.body = kit::dumpJson({{"success", true}, {"data", {{"id", 600 + recorded.load()}}}});
            return reply;
        });
        // Rebuilds the list from the counter: empty before the first post, then 601 and 602 in
        // posting order, so the newest return is last.
        server.on("GET", "/api/pos/v1/sell-returns", [this](const test::RecordedRequest &) {
            kit::Json list = kit::Json::array();
            for (int i = 1; i <= recorded.load(); ++i)
                list.push_back({{"id", 600 + i}, {"invoice_no", "RET-" + std::to_string(600 + i)}, {"final_total", 23}});
            test::ScriptedReply reply;
            reply.body = kit::dumpJson({{"success", true}, {"data", list}});
            return reply;
        });
        answer("GET", "/sell-returns/602", {{"success", true}, {"data", {{"id", 602}, {"invoice_no", "RET-602"}, {"final_total", 23}}}});
    }

    // Number of returns posted so far. GoogleTest builds a new fixture for each test, so it starts
    // at zero; being atomic, it can be read and raised from different threads.
    std::atomic<int> recorded{0};
};

TEST_F(PosReturnsFlowTest, DueSalesAPaymentAnInvoiceReturnAndADirectReturnFoundInTheList)
{
    PosSaleController sales(kit::Container::instance());
    PosReturnController returns(kit::Container::instance());
    test::run(sales.history()->loadSalesList(true));
    PosVisibleSalesModel visible;
    visible.setHistory(sales.history());
    PosSaleActions actions;
    actions.setHistory(&sales);

    // Due sales only: the chip reloads with the filter.
    actions.togglePaymentStatus("due");
    // The unfiltered load left two sales, so a size of one shows that the filtered reply has
    // arrived. The status is awaited too, so that the next steps start from a finished load.
    ASSERT_TRUE(waitUntil([&] { return sales.history()->salesList().size() == 1 && sales.history()->salesStatus() == StatusRequest::success; }));
    ASSERT_EQ(visible.count(), 1);
    EXPECT_EQ(QUrlQuery(requestsTo("GET", "/sales").last().query).queryItemValue("payment_status"), "due");

    // A payment arrives and the list reloads.
    PosSalePaymentForm payment;
    test::run(payment.prepare(&sales, *visible.saleAt(0)));
    // Counted after prepare and just before save, so the difference checked below is the reload
    // that saving causes.
    const int listLoads = int(requestsTo("GET", "/sales").size());
    ASSERT_TRUE(test::run(payment.save()));
    ASSERT_EQ(requestsTo("POST", "/sales/41/payments").size(), 1);
    // The test never enters an amount: 115 comes from preparing the form with the due sale.
    EXPECT_EQ(bodyOf(requestsTo("POST", "/sales/41/payments").first()).at("amount"), 115.0);
    EXPECT_EQ(int(requestsTo("GET", "/sales").size()), listLoads + 1);

    // One line of a final sale comes back, refunded in cash.
    actions.showAll();
    // Both sales must be back before at(1) is read below; with the due filter still applied the
    // list would hold one entry. Index 1 is sale 42, because the handler puts 41 first.
    ASSERT_TRUE(waitUntil([&] { return sales.history()->salesList().size() == 2 && sales.history()->salesStatus() == StatusRequest::success; }));
    test::run(returns.startReturnForSale(sales.history()->salesList().at(1)));
    returns.editReturnQuantity(51, "1");
    ASSERT_TRUE(test::run(returns.processReturn(42)));
    // Taken while the invoice return is the only one posted; the direct return is later read with
    // last().
    const kit::Json invoiceReturn = bodyOf(requestsTo("POST", "/sell-returns").first());
    EXPECT_EQ(invoiceReturn.at("transaction_id"), 42);
    EXPECT_EQ(invoiceReturn.at("payment").at(0).at("method"), "cash");
    EXPECT_EQ(invoiceReturn.at("payment").at(0).at("amount"), 57.5) << "the price with tax that was paid";

    // Two picked products for a chosen customer, without an invoice.
    test::run(returns.loadDirectReturnCreateData());
    test::run(returns.searchCustomersForDirectReturn("sa"));
    // Stops the test here if the search found nobody, since first() must not be called on an empty
    // list.
    ASSERT_EQ(returns.directCustomerResults().size(), 1);
    returns.selectDirectCustomer(returns.directCustomerResults().first().toMap());
    // No quantities are given, and the expected total of 23 is one unit of each product: 11.5 +
    // 11.5.
    test::run(returns.addDirectReturnProducts({6, 8}));
    ASSERT_TRUE(test::run(returns.submitDirectReturn()));
    const kit::Json direct = bodyOf(requestsTo("POST", "/sell-returns").last());
    EXPECT_EQ(direct.at("contact_id"), 2);
    EXPECT_EQ(direct.at("products").size(), 2u);
    EXPECT_DOUBLE_EQ(direct.at("final_total").get<double>(), 23);

    // It is in the returns list, and its details open.
    test::run(returns.loadReturnsList(true));
    // The invoice return counts as well, so two entries are expected, with the direct return last
    // as 602, the one id whose details are scripted.
    ASSERT_EQ(returns.returnsList().size(), 2);
    EXPECT_EQ(returns.returnsList().last().invoiceNo, "RET-602");
    test::run(returns.loadReturnDetails(int(returns.returnsList().last().id)));
    EXPECT_EQ(returns.returnDetailsView().value("invoiceNo").toString(), "RET-602");
}

} // namespace
