// Which sale of the history is taken for a cart whose sale got no answer: only one proved the
// cart's own, by the user who sold it, never a like sale of the last customer or of another cart,
// and the doubt stays with its cart.
#include "app/core/services/session_service.h"
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "pos_sale_history_check.h"
#include "support/confirmation_answerer.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

using feedback::Kind;
using test::PosSaleHistoryCheckTest;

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
        {"created by another user, the id in text", [](kit::Json &s) { s["created_by"]["id"] = std::to_string(test::kCashierUserId + 1); }, false,
         PosSaleOutcome::SaleOutcomeUnknown},
        {"its creator named without an id", [](kit::Json &s) { s["created_by"].erase("id"); }, false, PosSaleOutcome::SaleOutcomeUnknown},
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
// user sent: it is found, and nothing goes out twice, whether the history writes the creator's id
// as a number or in text.
TEST_F(PosSaleHistoryCheckTest, ASaleIsRecognisedByWhoSoldItNotByWhoOpenedTheRegister)
{
    ASSERT_TRUE(context->cashRegister() && context->cashRegister()->openedBy);
    ASSERT_EQ(context->cashRegister()->openedBy->id, test::kCashierUserId);
    signIn(test::kManagerUserId);
    const struct {
        const char *name;
        test::ScriptedReply lost;
        std::function<void(kit::Json &)> reshape;
    } cases[] = {
        {"answer dropped", {.drop = true}, nullptr},
        {"gateway 504", {.status = 504, .body = "<html><body>Gateway Time-out</body></html>", .contentType = "text/html"}, nullptr},
        {"answer dropped, the creator's id in text", {.drop = true},
         [](kit::Json &s) { s["created_by"]["id"] = std::to_string(s["created_by"]["id"].get<qint64>()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        setReshape(c.reshape);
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
