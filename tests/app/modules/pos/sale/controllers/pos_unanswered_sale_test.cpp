// A sale that got no answer, the time limit passed or the connection closed: the sales history
// decides whether the cart may go again.
#include "app/core/class/http_transport.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "pos_sale_history_check.h"
#include "support/pos_fixture.h"

#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using feedback::Kind;
using test::makeProduct;
using test::openRegister;

// What the sales history holds when the register looks for a sale that got no answer.
enum class History { theSale, nothing, anotherTotal, unreadable };

// The sale as the server recorded it: the cart's one line (variation 1, 115.00 with tax),
// sold at location 1 by the register's cashier a few seconds after it was sent.
kit::Json recordedSale(double total, int id)
{
    return {{"id", id},
            {"invoice_no", QStringLiteral("INV-%1").arg(id).toStdString()},
            {"final_total", total},
            {"transaction_date", "2026-01-01 09:00:04"},
            {"location", {{"id", 1}, {"name", "Main Branch"}}},
            {"created_by", {{"id", test::kCashierUserId}, {"name", "Ali"}}},
            {"sell_lines", {{{"product", {{"id", 1001}, {"name", "P1"}}}, {"variation", {{"id", 1}}}, {"quantity", 1},
                             {"unit_price_inc_tax", 115}}}}};
}

class PosUnansweredSaleTest : public test::PosFixture
{
protected:
    PosUnansweredSaleTest()
    {
        serveOpenRegister();
        answer("GET", "/cash-register/status", openRegister());
        startEngine();
        test::run(sale->payments()->loadPaymentOptions(1));
        // The first sale sent gets no answer (how is up to the test); any later one is taken.
        // Each round's sales are newer than the last round's.
        server.on("POST", "/api/pos/v1/sales", [this](const test::RecordedRequest &) {
            if (posts++ == 0)
                return firstAnswer;
            const int id = round * 10 + 9;
            return test::ScriptedReply{200, kit::dumpJson(envelope({{"id", id}, {"invoice_no", QStringLiteral("INV-%1").arg(id).toStdString()}}))};
        });
        server.on("GET", "/api/pos/v1/sales", [this](const test::RecordedRequest &) {
            switch (history.load()) {
            case History::theSale:
                return test::ScriptedReply{200, kit::dumpJson(envelope(kit::Json::array({recordedSale(115, round * 10 + 8)})))};
            case History::anotherTotal:
                return test::ScriptedReply{200, kit::dumpJson(envelope(kit::Json::array({recordedSale(230, round * 10 + 8)})))};
            case History::unreadable:
                return test::ScriptedReply{500, "{\"message\":\"down\"}"};
            case History::nothing:
                break;
            }
            return test::ScriptedReply{200, kit::dumpJson(envelope(kit::Json::array()))};
        });
        server.clearRequests();
    }

    void fillCart()
    {
        test::run(sale->cart()->addProductToCart(makeProduct(1, 100, 15)));
        sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, 115)});
    }

    // F9: the sale goes out; a server that holds it past the time limit has the limit pass.
    std::optional<PosSaleModel> complete(bool timeLimitPasses)
    {
        auto outcome = std::make_shared<std::optional<std::optional<PosSaleModel>>>();
        [](QCoro::Task<std::optional<PosSaleModel>> task, decltype(outcome) into) -> QCoro::Task<void> {
            *into = co_await std::move(task);
        }(sale->createSale(), outcome);
        if (timeLimitPasses) {
            EXPECT_TRUE(waitUntil([this] { return posts.load() > 0; }));
            time.advance(kRequestTimeLimitMs);
        }
        EXPECT_TRUE(waitUntil([&outcome] { return outcome->has_value(); }));
        return outcome->value_or(std::nullopt);
    }

    test::VirtualTime time; // 2026-01-01 09:00 local
    std::atomic<int> round = 7; // the sales of a round are numbered round * 10 + 8 and + 9
    std::atomic<int> posts = 0;
    std::atomic<History> history = History::nothing;
    test::ScriptedReply firstAnswer;
};

// The server takes the sale and its answer never reaches the register. The cashier is told
// the sale may have been recorded; the history decides whether the cart may go again.
TEST_F(PosUnansweredSaleTest, ASaleWithoutAnAnswerIsLookedUpBeforeItIsSentAgain)
{
    struct Case {
        const char *name;
        bool timeLimitPasses;  // else the server closes the connection once it has read the sale
        History atOnce;        // the history right after the sale got no answer
        History atNextPress;   // and when the cashier completes the sale again
        bool sentAgain;
    };
    const Case cases[] = {
        {"answer after the time limit, sale in the history", true, History::theSale, History::theSale, false},
        {"connection closed, sale in the history", false, History::theSale, History::theSale, false},
        {"history unreadable, then the sale in it", false, History::unreadable, History::theSale, false},
        {"answer after the time limit, history empty", true, History::nothing, History::nothing, true},
        {"connection closed, the latest sale has another total", false, History::anotherTotal, History::anotherTotal, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        posts = 0;
        history = c.atOnce;
        firstAnswer = c.timeLimitPasses ? test::ScriptedReply{.hang = true} : test::ScriptedReply{.closeUnanswered = true};
        fillCart();
        notices.clear();
        server.clearRequests();

        const std::optional<PosSaleModel> first = complete(c.timeLimitPasses);
        EXPECT_TRUE(notices.has(Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("sale_may_have_been_recorded")));
        EXPECT_GE(requestsTo("GET", "/sales").size(), 1) << "the history is read";
        const bool foundAtOnce = c.atOnce == History::theSale;
        EXPECT_EQ(first.has_value(), foundAtOnce);
        EXPECT_EQ(sale->cart()->cartLines().isEmpty(), foundAtOnce);

        history = c.atNextPress;
        const std::optional<PosSaleModel> second = complete(false);
        EXPECT_EQ(requestsTo("POST", "/sales").size(), c.sentAgain ? 2 : 1);
        const int recorded = round * 10 + 8;
        if (!foundAtOnce) {
            ASSERT_TRUE(second.has_value());
            EXPECT_EQ(second->id, c.sentAgain ? recorded + 1 : recorded);
            EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
        }
        const std::optional<PosSaleModel> shown = foundAtOnce ? first : second;
        if (!c.sentAgain) {
            ASSERT_TRUE(shown.has_value());
            EXPECT_EQ(shown->invoiceNo, QStringLiteral("INV-%1").arg(recorded));
            EXPECT_TRUE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
            ASSERT_TRUE(sale->history()->selectedSale().has_value());
            EXPECT_EQ(sale->history()->selectedSale()->id, recorded);
        }
        sale->cart()->clearCart();
    }
}

} // namespace
