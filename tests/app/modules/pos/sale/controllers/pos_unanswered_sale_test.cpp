#include "app/core/class/http_transport.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_sale_controller.h"
#include "kit/preferences_store.h"
#include "support/business_server.h"
#include "support/confirmation_answerer.h"
#include "support/pos_fixture.h"

#include "app/core/services/session_service.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <QUrlQuery>

namespace {

using feedback::Kind;
using test::makeProduct;

// What the sales history holds when the register looks for a sale that got no answer.
enum class History { theSale, nothing, anotherTotal, unreadable };

// The register's status: open at location 1, opened by the cashier signed in (none: the
// server does not say who).
kit::Json openRegister(std::optional<qint64> openedBy = test::kCashierUserId)
{
    kit::Json reg = {{"id", 3}, {"status", "open"}};
    if (openedBy)
        reg["opened_by"] = {{"id", *openedBy}, {"name", "Ali"}};
    return {{"success", true}, {"data", {{"register", reg}, {"is_open", true}}}};
}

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

// A server that keeps the sales it records and lists them, newest first, as its history does:
// each sale with its lines, its date (a few seconds after 09:00) and its creator (the user
// signed in, the register's cashier unless a test signs in another). How it takes each sale
// sent is scripted (an answer that is lost goes with its connection unless the script says how); any sale
// beyond the script is recorded and answered.
class PosSaleHistoryCheckTest : public test::PosFixture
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
        EXPECT_TRUE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    }
    bool told(const char *key) const { return notices.has(Kind::warningSnackbar, QStringLiteral("warning"), QString::fromLatin1(key)); }

    test::VirtualTime time; // 2026-01-01 09:00 local
    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
};

// The next customer buys what the last one bought; that sale leaves and the connection is cut.
// The last customer's sale, completed by the register itself, is never taken for it.
TEST_F(PosSaleHistoryCheckTest, OfTwoLikeSalesInARowTheFirstIsNeverTakenForTheSecond)
{
    for (const bool secondRecorded : {false, true}) {
        SCOPED_TRACE(secondRecorded ? "the second sale recorded" : "the second sale not recorded");
        server.clearRequests();
        fillCart();
        const std::optional<PosSaleModel> first = complete();
        ASSERT_TRUE(first.has_value());
        const qint64 firstId = first->id;

        notices.clear();
        script({{secondRecorded, false}});
        fillCart();
        const std::optional<PosSaleModel> second = complete();
        EXPECT_EQ(posts(), 2);
        EXPECT_TRUE(told("sale_may_have_been_recorded"));
        if (secondRecorded) {
            ASSERT_TRUE(second.has_value());
            EXPECT_EQ(second->id, firstId + 1);
            EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
            EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
            EXPECT_TRUE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
            continue;
        }
        EXPECT_FALSE(second.has_value());
        EXPECT_EQ(sale->cart()->cartLines().size(), 1) << "the cart is kept";
        EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleNotFoundYet);
        EXPECT_TRUE(told("sale_not_in_history")) << "the cashier is told to check and send again";
        EXPECT_FALSE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));

        // F9 again: the history still does not have it, so it goes out once more.
        const std::optional<PosSaleModel> again = complete();
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(posts(), 3);
        EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
        EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
    }
}

// The sale sent is recorded, but the history lists it in a way that does not prove it is the
// one the signed-in user sent then; or the history's newest sale has the cart's total and date
// but other lines. Neither is taken for the cart: the cart stays, and F9 sends it again only
// when the history shows it absent. A like sale by anyone else never shows it absent.
TEST_F(PosSaleHistoryCheckTest, OnlyASaleProvedTheCartsOwnIsTakenForIt)
{
    struct Case {
        const char *name;
        std::function<void(kit::Json &)> reshape;
        bool nobodyNamed;                    // the sign-in did not name its user
        PosSaleOutcome::SaleCheck expected; // after the check
    };
    const auto halfPrice = [](kit::Json &line) { line["unit_price_inc_tax"] = 57.5; };
    const Case cases[] = {
        {"listed without its date", [](kit::Json &s) { s.erase("transaction_date"); }, false, PosSaleOutcome::SaleOutcomeUnknown},
        {"dated an hour after it was sent", [](kit::Json &s) { s["transaction_date"] = "2026-01-01 10:00:04"; }, false,
         PosSaleOutcome::SaleOutcomeUnknown},
        {"listed without its creator", [](kit::Json &s) { s.erase("created_by"); }, false, PosSaleOutcome::SaleOutcomeUnknown},
        {"nobody named signed in", nullptr, true, PosSaleOutcome::SaleOutcomeUnknown},
        {"created by another user", [](kit::Json &s) { s["created_by"]["id"] = test::kCashierUserId + 1; }, false,
         PosSaleOutcome::SaleOutcomeUnknown},
        {"sold at another location", [](kit::Json &s) { s["location"]["id"] = 2; }, false, PosSaleOutcome::SaleNotFoundYet},
        {"another product", [](kit::Json &s) { s["sell_lines"][0]["product"]["id"] = 1002; s["sell_lines"][0]["variation"]["id"] = 2; }, false,
         PosSaleOutcome::SaleNotFoundYet},
        {"the same product twice at half the price",
         [halfPrice](kit::Json &s) {
             s["sell_lines"][0]["quantity"] = 2;
             halfPrice(s["sell_lines"][0]);
         },
         false, PosSaleOutcome::SaleNotFoundYet},
        {"the same product on two lines at half the price",
         [halfPrice](kit::Json &s) {
             halfPrice(s["sell_lines"][0]);
             s["sell_lines"].push_back(s["sell_lines"][0]);
         },
         false, PosSaleOutcome::SaleNotFoundYet},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        signIn(c.nobodyNamed ? std::nullopt : std::optional<qint64>(test::kCashierUserId));
        setReshape(c.reshape);
        script({{true, false}});
        fillCart();
        server.clearRequests();
        notices.clear();

        EXPECT_FALSE(complete().has_value());
        EXPECT_EQ(sale->cart()->cartLines().size(), 1);
        EXPECT_EQ(sale->outcome()->saleCheck(), c.expected);
        EXPECT_FALSE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));

        // F9 again: the doubt holds, or the cart goes out as the sale the history does not have.
        const std::optional<PosSaleModel> again = complete();
        const bool sentAgain = c.expected == PosSaleOutcome::SaleNotFoundYet;
        EXPECT_EQ(posts(), sentAgain ? 2 : 1);
        EXPECT_EQ(again.has_value(), sentAgain);
        EXPECT_EQ(sale->cart()->cartLines().isEmpty(), sentAgain);
        if (!sentAgain) {
            EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
            EXPECT_TRUE(told("sale_outcome_still_unknown"));
            // Closing the cart asks first: kept, the doubt stays with it.
            test::ConfirmationAnswerer answerer;
            answerer.answer = false;
            test::run(sale->closeCart(sale->currentSessionId()));
            EXPECT_EQ(answerer.asked, 1);
            EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown) << "closing the cart dropped its doubt";
            // The next case starts on an empty till.
            sale->outcome()->forget(sale->currentSessionId());
            sale->closeSession(sale->currentSessionId());
        }
        setReshape(nullptr);
    }
}

// A manager signs in at the till whose register the cashier opened and sells; the server
// records the sale as the manager's and its answer is lost. The sale is the one the signed-in
// user sent: it is found, and nothing goes out twice.
TEST_F(PosSaleHistoryCheckTest, ASaleIsRecognisedByWhoSoldItNotByWhoOpenedTheRegister)
{
    ASSERT_TRUE(context->cashRegister() && context->cashRegister()->openedBy);
    ASSERT_EQ(context->cashRegister()->openedBy->id, test::kCashierUserId);
    signIn(test::kManagerUserId);
    const struct {
        const char *name;
        test::ScriptedReply lost;
    } cases[] = {
        {"answer dropped", {.drop = true}},
        {"gateway 504", {.status = 504, .body = "<html><body>Gateway Time-out</body></html>", .contentType = "text/html"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        notices.clear();
        script({{true, false, c.lost}});
        fillCart();
        const std::optional<PosSaleModel> sold = complete();
        expectFoundOnce(sold, sold ? sold->id : 0);
        ASSERT_TRUE(sold.has_value());
        EXPECT_EQ(sold->createdBy ? sold->createdBy->id : 0, test::kManagerUserId);
        EXPECT_FALSE(told("sale_not_in_history"));
    }
}

// Before the cart is sold the history already lists a sale like it, by the same user at the
// same location a few minutes earlier, that this register did not complete (it was made before
// the register restarted). The cart's sale then leaves, is not recorded and its answer is lost:
// the earlier sale was there before it was sent, so it is never taken for it.
class PosSaleWithALikeSaleBeforeTest : public PosSaleHistoryCheckTest
{
protected:
    PosSaleWithALikeSaleBeforeTest() : PosSaleHistoryCheckTest(withEarlierLikeSale()) {}

public:
    static Start withEarlierLikeSale()
    {
        kit::Json sale = listed(76, cartBody());
        sale["transaction_date"] = "2026-01-01 08:56:00";
        Start start;
        start.listed = {sale};
        return start;
    }
};

TEST_F(PosSaleWithALikeSaleBeforeTest, ALikeSaleListedBeforeSendingIsNeverTakenForIt)
{
    script({{false, false}});
    fillCart();
    EXPECT_FALSE(complete().has_value()) << "the earlier sale was taken for the one sent";
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(sale->cart()->cartLines().size(), 1) << "the cart is kept";
    EXPECT_NE(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
    EXPECT_FALSE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
}

// The same, but the register could not read the history, neither when it started nor when the
// cart was sold (a server error, a dropped connection, a proxy's page): it knows nothing of what
// was there before, so the like sale listed cannot be told apart from the one sent. Nothing goes
// out twice and nothing is taken: the cart stays in doubt.
struct FailedRead {
    const char *name;
    test::ScriptedReply failure;
};
void PrintTo(const FailedRead &c, std::ostream *out) { *out << c.name; }
const auto kFailedReads =
    ::testing::Values(FailedRead{"server error", {500, "{\"message\":\"down\"}"}}, FailedRead{"dropped", {.drop = true}},
                      FailedRead{"a proxy's page", {.status = 200, .body = "<html><body>Please wait</body></html>", .contentType = "text/html"}});
const auto kFailedReadName = [](const ::testing::TestParamInfo<FailedRead> &info) { return std::to_string(info.index); };

class PosSaleWithALikeSaleBeforeUnreadHistoryTest : public PosSaleHistoryCheckTest, public ::testing::WithParamInterface<FailedRead>
{
protected:
    PosSaleWithALikeSaleBeforeUnreadHistoryTest() : PosSaleHistoryCheckTest(unreadUntilTheSale(GetParam().failure)) {}
    static Start unreadUntilTheSale(const test::ScriptedReply &failure)
    {
        Start start = PosSaleWithALikeSaleBeforeTest::withEarlierLikeSale();
        start.unreadable = true;
        start.downUntilTheSale = true;
        start.failure = failure;
        return start;
    }
};

TEST_P(PosSaleWithALikeSaleBeforeUnreadHistoryTest, ALikeSaleListedBeforeAnUnreadHistoryIsNeverTakenForIt)
{
    script({{false, false}});
    fillCart();
    for (const char *press : {"the sale", "F9 again"}) {
        SCOPED_TRACE(press);
        EXPECT_FALSE(complete().has_value()) << "the earlier sale was taken for the one sent";
        EXPECT_EQ(posts(), 1);
        EXPECT_EQ(sale->cart()->cartLines().size(), 1) << "the cart is kept";
        EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
        EXPECT_FALSE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    }
}

INSTANTIATE_TEST_SUITE_P(Failures, PosSaleWithALikeSaleBeforeUnreadHistoryTest, kFailedReads, kFailedReadName);

// Two carts of this till sell the same goods. Cart A's sale is not recorded and its answer is
// lost while cart B's like sale is recorded and its answer still on its way: B's sale is never
// taken for A's (A would close with B's invoice, and A's sale be lost). A stays in doubt until
// B's answer is in; then F9 finds A's sale absent and sends it as it was.
TEST_F(PosSaleHistoryCheckTest, ALikeSaleAnotherCartHasNotHeardBackAboutIsNeverTakenForThisOne)
{
    const auto gateA = std::make_shared<Gate>();
    const auto gateB = std::make_shared<Gate>();
    const std::shared_ptr<void> releaseAtEnd(nullptr, [gateA, gateB](void *) {
        gateA->release();
        gateB->release();
    });
    script({{false, false, {.closeUnanswered = true}, gateA}, {true, true, {}, gateB}});
    const QString cartA = sale->currentSessionId();
    fillCart();
    const Pending a = startSale();
    ASSERT_TRUE(waitUntil([this] { return posts() == 1; }));
    sale->openFreshCashierSession();
    fillCart();
    const Pending b = startSale();
    ASSERT_TRUE(waitUntil([this] { return posts() == 2; }));

    gateA->release();
    ASSERT_TRUE(waitUntil([&a] { return a->has_value(); }));
    EXPECT_FALSE(a->value().has_value()) << "A took B's sale " << (a->value() ? a->value()->invoiceNo.toStdString() : "");
    EXPECT_TRUE(sale->outcome()->inDoubt(cartA));

    // Looked at again while B's answer is still on its way: still unknown, nothing sent.
    sale->switchSession(cartA);
    test::run(sale->checkSaleInDoubtAgain());
    EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
    EXPECT_EQ(posts(), 2);

    gateB->release();
    ASSERT_TRUE(waitUntil([&b] { return b->has_value(); }));
    ASSERT_TRUE(b->value().has_value());
    EXPECT_EQ(b->value()->id, 78);

    const std::optional<PosSaleModel> again = complete();
    ASSERT_TRUE(again.has_value());
    EXPECT_EQ(again->id, 79);
    EXPECT_EQ(posts(), 3);
    EXPECT_EQ(requestsTo("POST", "/sales").last().body, requestsTo("POST", "/sales").first().body) << "A went again as it was sent";
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_FALSE(notices.has(Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
}

// A sign-in kept from before the user's id was kept does not name the user. Before the first
// sale leaves, the register asks the server who is signed in and keeps it: a sale recorded behind
// a lost answer is then found as theirs, and later sales ask no more. When the server cannot say,
// the outcome stays unknown as before.
TEST_F(PosSaleHistoryCheckTest, TheUserSignedInIsLearnedFromTheServerWhenTheSignInDidNotNameThem)
{
    const QString profilePath = QStringLiteral("/api/v1/profile");
    const auto profileReads = [&] {
        const QList<test::RecordedRequest> all = server.requests();
        return int(std::count_if(all.cbegin(), all.cend(), [&](const test::RecordedRequest &r) { return r.path == profilePath; }));
    };
    for (const bool answered : {true, false}) {
        SCOPED_TRACE(answered ? "the server says who is signed in" : "the profile cannot be read");
        signIn(std::nullopt);
        if (answered)
            server.on(QStringLiteral("GET"), profilePath, 200,
                      kit::dumpJson(envelope({{"id", test::kCashierUserId}, {"first_name", "Ali"}, {"last_name", "Saleh"}})));
        else
            server.on(QStringLiteral("GET"), profilePath, 500, "{\"message\":\"down\"}");
        server.clearRequests();
        notices.clear();
        script({{true, false}});
        fillCart();
        const std::optional<PosSaleModel> sold = complete();
        const QList<test::RecordedRequest> all = server.requests();
        const auto profileAt = std::find_if(all.cbegin(), all.cend(), [&](const test::RecordedRequest &r) { return r.path == profilePath; });
        const auto postAt = std::find_if(all.cbegin(), all.cend(), [](const test::RecordedRequest &r) { return r.method == QLatin1String("POST"); });
        EXPECT_LT(profileAt, postAt) << "the server was not asked before the sale left";
        if (!answered) {
            EXPECT_FALSE(sold.has_value());
            EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
            EXPECT_FALSE(SessionService::signedInEmployeeId().has_value());
            sale->closeSession(sale->currentSessionId());
            continue;
        }
        expectFoundOnce(sold, sold ? sold->id : 0);
        EXPECT_EQ(SessionService::signedInEmployeeId(), std::optional<qint64>(test::kCashierUserId)) << "the id was not kept";
        fillCart();
        ASSERT_TRUE(complete().has_value());
        EXPECT_EQ(profileReads(), 1) << "asked again with the id kept";
    }
}

// The register has read no sale of its location when the cart is sold: it reads them before the
// sale leaves, so that the sale recorded after them can be told apart.
class PosSaleHistoryUnreadableAtStartTest : public PosSaleHistoryCheckTest
{
protected:
    PosSaleHistoryUnreadableAtStartTest() : PosSaleHistoryCheckTest(unreadableAtStart()) {}
    static Start unreadableAtStart()
    {
        Start start;
        start.unreadable = true;
        return start;
    }
};

TEST_F(PosSaleHistoryUnreadableAtStartTest, TheSalesBeforeTheFirstSaleAreReadBeforeItLeaves)
{
    script({{true, false}});
    fillCart();
    const std::optional<PosSaleModel> first = complete();
    ASSERT_TRUE(first.has_value()) << "the recorded sale was not taken";
    EXPECT_EQ(first->id, 77);
    const QList<test::RecordedRequest> all = server.requests();
    const auto firstOf = [&all](const QString &method) {
        return std::find_if(all.cbegin(), all.cend(), [&method](const test::RecordedRequest &r) {
            return r.method == method && r.path == QLatin1String("/api/pos/v1/sales");
        });
    };
    EXPECT_LT(firstOf(QStringLiteral("GET")), firstOf(QStringLiteral("POST"))) << "the history was not read before the sale left";
    EXPECT_EQ(posts(), 1);
}

// The history could not be read when the register started nor when the first cart was sold
// (a server error, a dropped connection, a proxy's page); it reads again at once. The sale
// leaves, is recorded and its answer is lost: the history read once more before it left tells
// what was there before, and the recorded sale is found.
class PosSaleHistoryUnreadableBeforeSaleTest : public PosSaleHistoryCheckTest, public ::testing::WithParamInterface<FailedRead>
{
protected:
    PosSaleHistoryUnreadableBeforeSaleTest() : PosSaleHistoryCheckTest(failingUntilTheSale(GetParam().failure)) {}
    static Start failingUntilTheSale(const test::ScriptedReply &failure)
    {
        Start start;
        start.unreadable = true;
        start.failingReads = 1; // the read when the cart is sold
        start.failure = failure;
        return start;
    }
};

TEST_P(PosSaleHistoryUnreadableBeforeSaleTest, ARecordedSaleIsFoundOnceTheHistoryReads)
{
    script({{true, false}});
    fillCart();
    expectFoundOnce(complete(), 77);
}

INSTANTIATE_TEST_SUITE_P(Failures, PosSaleHistoryUnreadableBeforeSaleTest, kFailedReads, kFailedReadName);

// The location is busy: by the time the register looks for its sale whose answer was lost,
// twenty sales of other tills are listed after it, a whole page. The register reads back, page
// after page, to the sales it saw before sending, and finds it.
class PosBusyShopTest : public PosSaleHistoryCheckTest
{
protected:
    PosBusyShopTest() : PosSaleHistoryCheckTest(withEarlierSales()) {}
    static Start withEarlierSales()
    {
        Start start;
        for (int id = 64; id >= 40; --id)
            start.listed.push_back(otherTillsSale(id));
        return start;
    }
};

TEST_F(PosBusyShopTest, ARecordedSaleIsFoundBehindAPageOfOtherTillsSales)
{
    {
        const std::lock_guard lock(shop->guard);
        shop->othersAfterNext = PosHistoryLogic::kSalesPerPage;
    }
    script({{true, false}});
    fillCart();
    expectFoundOnce(complete(), 77);
}

// Cart A's sale gets no answer while the history cannot be read. The cashier parks it, sells B
// from a fresh cart, and comes back to A: A is still in doubt, and F9 reads the history before
// anything is sent. B is sold as it would be anyway, whether or not it is like A.
struct ParkedCase {
    bool aRecorded;
    bool bLikeA;
};
void PrintTo(const ParkedCase &c, std::ostream *out)
{
    *out << (c.aRecorded ? "A recorded" : "A not recorded") << (c.bLikeA ? ", B like A" : ", B another product");
}
class PosParkedUnansweredSaleTest : public PosSaleHistoryCheckTest, public ::testing::WithParamInterface<ParkedCase>
{
};

TEST_P(PosParkedUnansweredSaleTest, TheDoubtStaysWithItsCartAndAnotherCartsSaleNeverClearsIt)
{
    const ParkedCase c = GetParam();
    const QString cartA = sale->currentSessionId();
    setHistoryDown(true);
    script({{c.aRecorded, false}});
    fillCart();
    EXPECT_FALSE(complete().has_value());
    EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown);
    EXPECT_TRUE(told("sale_outcome_still_unknown"));

    sale->openFreshCashierSession();
    EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck) << "the fresh cart has no doubt of its own";
    setHistoryDown(false);
    fillCart(c.bLikeA ? 1 : 2);
    const std::optional<PosSaleModel> b = complete();
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(posts(), 2);
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());

    sale->switchSession(cartA);
    ASSERT_EQ(sale->cart()->cartLines().size(), 1);
    EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::SaleOutcomeUnknown) << "A's doubt stays with A";
    const int readsBefore = int(requestsTo("GET", "/sales").size());
    const std::optional<PosSaleModel> a = complete();
    EXPECT_GT(requestsTo("GET", "/sales").size(), readsBefore) << "A is checked before it is sent";
    ASSERT_TRUE(a.has_value());
    EXPECT_NE(a->id, b->id);
    EXPECT_EQ(posts(), c.aRecorded ? 2 : 3) << "A is sent at most once more, and only when it was not recorded";
    EXPECT_TRUE(sale->cart()->cartLines().isEmpty());
    EXPECT_EQ(sale->outcome()->saleCheck(), PosSaleOutcome::NoSaleCheck);
}

INSTANTIATE_TEST_SUITE_P(Carts, PosParkedUnansweredSaleTest,
                         ::testing::Values(ParkedCase{true, false}, ParkedCase{true, true}, ParkedCase{false, false}, ParkedCase{false, true}));

} // namespace
