#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "support/business_server.h"
#include "support/pos_fixture.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;
using test::makeProduct;

// A sale of the cart's one line (variation 1, 115.00 with tax) at location 1, made by the
// cashier who opened the register.
kit::Json listedSale(int id, const char *date)
{
    return {{"id", id},
            {"invoice_no", "INV-" + std::to_string(id)},
            {"final_total", 115},
            {"transaction_date", date},
            {"location", {{"id", 1}, {"name", "Main Branch"}}},
            {"created_by", {{"id", test::kCashierUserId}, {"name", "Ali"}}},
            {"sell_lines", {{{"product", {{"id", 1001}, {"name", "P1"}}}, {"variation", {{"id", 1}}}, {"quantity", 1},
                             {"unit_price_inc_tax", 115}}}}};
}

class PosGatewayAnswerTest : public test::PosFixture
{
protected:
    PosGatewayAnswerTest()
    {
        serveOpenRegister();
        answer("GET", "/cash-register/status",
               {{"success", true},
                {"data", {{"register", {{"id", 3}, {"status", "open"}, {"opened_by", {{"id", test::kCashierUserId}, {"name", "Ali"}}}}}, {"is_open", true}}}});
        startEngine();
        test::run(sale->payments()->loadPaymentOptions(1));
        // The server records every sale it is sent under a new id; what reaches the register
        // is the test's answer. The history holds an earlier sale of the same cart, and the
        // new one once it is recorded.
        server.on("POST", "/api/pos/v1/sales", [this](const test::RecordedRequest &) {
            recorded = true;
            return reply;
        });
        server.on("GET", "/api/pos/v1/sales", [this](const test::RecordedRequest &) {
            kit::Json sales = kit::Json::array();
            if (recorded)
                sales.push_back(listedSale(recordedId, "2026-01-01 09:00:04"));
            sales.push_back(listedSale(76, "2026-01-01 08:40:00"));
            return test::ScriptedReply{200, kit::dumpJson(envelope(sales))};
        });
    }

    test::VirtualTime time; // 2026-01-01 09:00 local
    std::atomic<bool> recorded = false;
    std::atomic<int> recordedId = 90;
    test::ScriptedReply reply;
};

// Between the till and the server a gateway answers 502 or 504 while the server goes on and
// records the sale, or the server's success comes back unreadable. The sale went out once
// and the history shows it: the till takes it instead of keeping the cart to send again.
TEST_F(PosGatewayAnswerTest, ASaleRecordedBehindAGatewaysAnswerIsFoundNotSentAgain)
{
    const QByteArray page = "<html><body>Gateway</body></html>";
    const QString html = QStringLiteral("text/html");
    const struct {
        const char *name;
        test::ScriptedReply reply;
    } cases[] = {
        {"502", {.status = 502, .body = page, .contentType = html}},
        {"504", {.status = 504, .body = page, .contentType = html}},
        {"success with a proxy's page", {.status = 200, .body = page, .contentType = html}},
        {"success whose sale cannot be read", {.status = 200, .body = R"({"success":true,"data":"recorded"})"}},
        {"success with a cut body", {.status = 200, .body = kit::dumpJson(envelope(listedSale(90, "2026-01-01 09:00:04"))), .cutBody = true}},
    };
    int id = 80;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        reply = c.reply;
        recorded = false;
        recordedId = id += 10;
        test::run(sale->cart()->addProductToCart(makeProduct(1, 100, 15)));
        sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, 115)});
        notices.clear();
        server.clearRequests();

        const std::optional<PosSaleModel> first = test::run(sale->createSale());
        ASSERT_TRUE(first.has_value());
        EXPECT_EQ(first->id, id);
        EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
        EXPECT_TRUE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
        EXPECT_EQ(requestsTo("POST", "/sales").size(), 1);
    }
}

} // namespace
