#pragma once
// The register whose sale got no answer, against a loopback business server that keeps the sales
// it records and lists them as its history does: what the tests of the sale looked up in the
// history share.
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/preferences_store.h"
#include "support/business_server.h"
#include "support/pos_fixture.h"

#include <QUrlQuery>
#include <algorithm>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace test {

// The register's status: open at location 1, opened by the cashier signed in (none: the
// server does not say who).
inline kit::Json openRegister(std::optional<qint64> openedBy = test::kCashierUserId)
{
    kit::Json reg = {{"id", 3}, {"status", "open"}};
    if (openedBy)
        reg["opened_by"] = {{"id", *openedBy}, {"name", "Ali"}};
    return {{"success", true}, {"data", {{"register", reg}, {"is_open", true}}}};
}

// A server that keeps the sales it records and lists them, newest first, as its history does:
// each sale with its lines, its date (a few seconds after 09:00) and its creator (the user
// signed in, the register's cashier unless a test signs in another). How it takes each sale
// sent is scripted (an answer that is lost goes with its connection unless the script says how); any sale
// beyond the script is recorded and answered.
class PosSaleHistoryCheckTest : public PosFixture
{
protected:
    // An answer held back until the test lets it go.
    struct Gate {
        std::mutex guard;
        std::condition_variable letGo;
        bool open = false;
        void release()
        {
            const std::lock_guard lock(guard);
            open = true;
            letGo.notify_all();
        }
        void wait()
        {
            std::unique_lock lock(guard);
            letGo.wait(lock, [this] { return open; });
        }
    };
    struct Take {
        bool records = true;
        bool answers = true;
        test::ScriptedReply lost{.closeUnanswered = true};
        // The sale is recorded (or not) at once; its answer, or its loss, waits for the gate.
        std::shared_ptr<Gate> gate{};
    };
    // What the server's thread shares with the test; it outlives the fixture's members for the
    // requests still arriving while the fixture goes.
    struct Shop {
        std::mutex guard;
        std::deque<Take> takes;
        std::vector<kit::Json> recorded;
        int nextId = 77;
        qint64 creator = test::kCashierUserId;
        int othersAfterNext = 0;
        bool historyDown = false;
        // The history reads again once a sale arrives.
        bool upAtTheSale = false;
        int failingReads = 0;
        test::ScriptedReply failure{500, "{\"message\":\"down\"}"};
        std::function<void(kit::Json &)> reshape;
    };

    // What the history holds and how it reads when the register starts.
    struct Start {
        // The register could not read the history when it started.
        bool unreadable = false;
        // Sales listed before, newest first.
        std::vector<kit::Json> listed;
        // How many of the reads after the start fail.
        int failingReads = 0;
        // How a read of the history fails.
        test::ScriptedReply failure{500, "{\"message\":\"down\"}"};
        // The history cannot be read after the start either, until a sale arrives.
        bool downUntilTheSale = false;
    };

    PosSaleHistoryCheckTest() : PosSaleHistoryCheckTest(Start()) {}
    explicit PosSaleHistoryCheckTest(Start start)
    {
        serveOpenRegister();
        answer("GET", "/cash-register/status", openRegister());
        {
            const std::lock_guard lock(shop->guard);
            shop->historyDown = start.unreadable;
            shop->recorded = start.listed;
            shop->failure = start.failure;
        }
        server.on("POST", "/api/pos/v1/sales", [shop = shop](const test::RecordedRequest &request) {
            Take take;
            int id = 0;
            {
                const std::lock_guard lock(shop->guard);
                if (!shop->takes.empty()) {
                    take = shop->takes.front();
                    shop->takes.pop_front();
                }
                id = shop->nextId++;
                if (take.records)
                    shop->recorded.insert(shop->recorded.begin(), listed(id, bodyOf(request), shop->creator));
                // Other tills of the location record theirs before the register looks.
                for (int n = 0; n < shop->othersAfterNext; ++n)
                    shop->recorded.insert(shop->recorded.begin(), otherTillsSale(shop->nextId++));
                shop->othersAfterNext = 0;
                if (std::exchange(shop->upAtTheSale, false))
                    shop->historyDown = false;
            }
            if (take.gate)
                take.gate->wait();
            if (!take.answers)
                return take.lost;
            return test::ScriptedReply{200, kit::dumpJson(envelope({{"id", id}, {"invoice_no", QStringLiteral("INV-%1").arg(id).toStdString()}}))};
        });
        // Newest first, `per_page` a page.
        server.on("GET", "/api/pos/v1/sales", [shop = shop](const test::RecordedRequest &request) {
            const std::lock_guard lock(shop->guard);
            if (shop->historyDown)
                return shop->failure;
            if (shop->failingReads > 0) {
                --shop->failingReads;
                return shop->failure;
            }
            const QUrlQuery query(request.query);
            const int perPage = std::max(1, query.queryItemValue(QStringLiteral("per_page")).toInt());
            const int page = std::max(1, query.queryItemValue(QStringLiteral("page")).toInt());
            kit::Json sales = kit::Json::array();
            for (std::size_t i = std::size_t((page - 1) * perPage); i < shop->recorded.size() && sales.size() < std::size_t(perPage); ++i) {
                kit::Json sale = shop->recorded[i];
                if (shop->reshape)
                    shop->reshape(sale);
                sales.push_back(sale);
            }
            return test::ScriptedReply{200, kit::dumpJson(envelope(sales))};
        });
        startEngine();
        {
            const std::lock_guard lock(shop->guard);
            shop->historyDown = start.downUntilTheSale;
            shop->upAtTheSale = start.downUntilTheSale;
            shop->failingReads = start.failingReads;
        }
        test::run(sale->payments()->loadPaymentOptions(1));
        server.clearRequests();
    }

    // The cart's one line (variation 1, 115.00 with tax) as a request body carries it.
    static kit::Json cartBody()
    {
        return {{"products", {{{"product_id", 1001}, {"variation_id", 1}, {"quantity", 1}, {"unit_price_inc_tax", 115}}}}, {"final_total", 115}};
    }
    // A sale of another till at the location: another user's, of another total.
    static kit::Json otherTillsSale(int id)
    {
        kit::Json sale = listed(id, {{"products", {{{"product_id", 1002}, {"variation_id", 2}, {"quantity", 1}, {"unit_price_inc_tax", 10}}}},
                                     {"final_total", 10}},
                                test::kCashierUserId + 5);
        return sale;
    }

    static kit::Json listed(int id, const kit::Json &body, qint64 creator = test::kCashierUserId)
    {
        kit::Json lines = kit::Json::array();
        for (const kit::Json &product : body.value("products", kit::Json::array()))
            lines.push_back({{"product", {{"id", product["product_id"]}, {"name", "P"}}},
                             {"variation", {{"id", product["variation_id"]}}},
                             {"quantity", product["quantity"]},
                             {"unit_price_inc_tax", product["unit_price_inc_tax"]}});
        return {{"id", id},
                {"invoice_no", QStringLiteral("INV-%1").arg(id).toStdString()},
                {"final_total", body["final_total"]},
                {"transaction_date", "2026-01-01 09:00:04"},
                {"location", {{"id", 1}, {"name", "Main Branch"}}},
                {"created_by", {{"id", creator}, {"name", "Ali"}}},
                {"sell_lines", lines}};
    }

    void script(std::initializer_list<Take> next)
    {
        const std::lock_guard lock(shop->guard);
        shop->takes.assign(next.begin(), next.end());
    }
    void setHistoryDown(bool down)
    {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = down;
    }
    // The staff member signed in (none: the sign-in did not name one), who creates the sales.
    void signIn(std::optional<qint64> userId)
    {
        if (userId)
            env.prefs().setInt(QStringLiteral("employee_id"), *userId);
        else
            env.prefs().remove(QStringLiteral("employee_id"));
        const std::lock_guard lock(shop->guard);
        shop->creator = userId.value_or(test::kCashierUserId);
    }
    void setReshape(std::function<void(kit::Json &)> change)
    {
        const std::lock_guard lock(shop->guard);
        shop->reshape = std::move(change);
    }

    // One item at 115.00 with tax (variation `variation`), paid in cash.
    void fillCart(qint64 variation = 1)
    {
        test::run(sale->cart()->addProductToCart(makeProduct(variation, 100, 15)));
        sale->cart()->setPayments({sale->payments()->paymentRowFor(QStringLiteral("cash"), 11, 115)});
    }
    // F9 on the cart as it stands, answered some time: the sale completed, if any, once it is.
    using Pending = std::shared_ptr<std::optional<std::optional<PosSaleModel>>>;
    Pending startSale()
    {
        auto outcome = std::make_shared<std::optional<std::optional<PosSaleModel>>>();
        [](QCoro::Task<std::optional<PosSaleModel>> task, Pending into) -> QCoro::Task<void> {
            *into = co_await std::move(task);
        }(sale->createSale(), outcome);
        return outcome;
    }
    // F9 on the cart as it stands; the sale completed, if any.
    std::optional<PosSaleModel> complete()
    {
        const Pending outcome = startSale();
        EXPECT_TRUE(waitUntil([&outcome] { return outcome->has_value(); }));
        return outcome->value_or(std::nullopt);
    }
    int posts() const { return int(requestsTo("POST", "/sales").size()); }
    // The sale whose answer was lost was found and taken as sale `id`: sent once, the cart
    // closed, nothing left in doubt and the cashier told it was recorded.
    void expectFoundOnce(const std::optional<PosSaleModel> &sold, qint64 id)
    {
        ASSERT_TRUE(sold.has_value()) << "the recorded sale was not found";
        EXPECT_EQ(sold->id, id);
        EXPECT_EQ(posts(), 1);
        EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
        EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
        EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    }
    bool told(const char *key) const { return notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QString::fromLatin1(key)); }

    test::VirtualTime time; // 2026-01-01 09:00 local
    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
};

} // namespace test
