// A sale whose answer is lost, on the real window: found in the sales history and not sold
// twice, shown on the payment bar while it is in doubt, and settled by the cashier from there.
#include "cashier_road.h"
#include "support/auth_fixture.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace {

using test::CashierRoad;
using test::RecordedRequest;
using test::recordedSale;

using UnansweredSaleRoadTest = CashierRoad;

// The server records the sale and the connection closes before its answer. The cashier is
// told the sale may have been recorded; the history shows it, so its receipt is printed and
// the cart emptied, and F9 again sends nothing.
TEST_F(UnansweredSaleRoadTest, ASaleThatGotNoAnswerIsFoundInTheHistoryNotSoldTwice)
{
    business.servePos(true, printer.port());
    auto recorded = std::make_shared<std::optional<kit::Json>>();
    auto guard = std::make_shared<std::mutex>();
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [recorded, guard](const RecordedRequest &request) {
        const kit::Json sale = recordedSale(request);
        const std::lock_guard lock(*guard);
        *recorded = sale;
        return test::ScriptedReply{.closeUnanswered = true};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [recorded, guard](const RecordedRequest &) {
        const std::lock_guard lock(*guard);
        const kit::Json sales = recorded->has_value() ? kit::Json::array({**recorded}) : kit::Json::array();
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sales}})};
    });
    test::NoticeCapture notices;
    signInStaff(true);
    launch();
    ASSERT_TRUE(waitForScreen(QStringLiteral("SplashView")));
    reachTheCashierScreen();

    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(payWithF9(1).is_object());
    ASSERT_TRUE(test::waitUntil([&] { return sale()->cart()->cartLines().isEmpty(); }, kWaitMs)) << "the recorded sale was not taken";
    EXPECT_TRUE(notices.has(feedback::Kind::warningSnackbar, QStringLiteral("warning"), QStringLiteral("sale_may_have_been_recorded")));
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    ASSERT_TRUE(printIfAsked(1));

    key(Qt::Key_F9);
    ASSERT_TRUE(test::waitUntil([&] { return !sale()->submitting(); }, kWaitMs));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The sale leaves, its connection is cut and the sales history cannot be read. Until the cashier
// acts, the payment bar shows where the sale stands and what to do next: while the history is
// read for it, and after it could not tell, long after the notice is gone. F9 reads the history
// again; once it shows the sale, its receipt is printed and the bar is clear.
class SaleInDoubtRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SaleInDoubtRoadTest, ThePaymentBarShowsTheSaleInDoubtUntilTheCashierActs)
{
    business.servePos(true, printer.port());
    struct Shop {
        std::mutex guard;
        std::condition_variable letGo;
        std::optional<kit::Json> recorded;
        bool historyDown = false;
        bool holdNextRead = false;
        bool holding = false;
        void release()
        {
            const std::lock_guard lock(guard);
            holding = false;
            letGo.notify_all();
        }
    };
    auto shop = std::make_shared<Shop>();
    // A held read goes at the latest when the road ends, so that the server can stop.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [shop](void *) { shop->release(); });
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &request) {
        const kit::Json sale = recordedSale(request);
        const std::lock_guard lock(shop->guard);
        shop->recorded = sale;
        return test::ScriptedReply{.closeUnanswered = true};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &) {
        std::unique_lock lock(shop->guard);
        if (std::exchange(shop->holdNextRead, false)) // answered when the test lets it go
            shop->letGo.wait(lock, [&shop] { return !shop->holding; });
        if (shop->historyDown)
            return test::ScriptedReply{500, R"({"message":"down"})"};
        const kit::Json sales = shop->recorded.has_value() ? kit::Json::array({*shop->recorded}) : kit::Json::array();
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sales}})};
    });
    const auto setHistory = [shop](bool down, bool hold) {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = down;
        shop->holdNextRead = hold;
        shop->holding = hold;
    };
    test::NoticeCapture notices;
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();

    scan(QStringLiteral("6281000000028"), 1);
    // The history the screen read at start is in, so the next read is the check's.
    ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() == StatusRequest::success; }));
    setHistory(true, true);
    ASSERT_TRUE(payWithF9(1).is_object());
    // While the history is read for it.
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_may_have_been_recorded"); })) << "the bar does not show the sale being checked";
    EXPECT_EQ(sale()->outcome()->saleCheck(), PosSaleOutcome::SaleCheckRunning);
    shop->release();
    // The history could not tell: the bar says so and what to do, and still does once every
    // notice has gone.
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown"); }));
    EXPECT_TRUE(kit::Container::instance().find<kit::Translations>()->tr(QStringLiteral("sale_outcome_still_unknown")).contains(QLatin1String("F9")));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("snackbarMessage")); })) << "a notice stays on screen";
    EXPECT_TRUE(bannerSays("sale_outcome_still_unknown")) << "the bar forgot the sale in doubt";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    shoot(QStringLiteral("road-sale-in-doubt-%1").arg(QString::fromLatin1(GetParam())));

    // F9 while the history is still down: read again, still in doubt, nothing sent.
    const int reads = int(business.posRequests("GET", "/sales").size());
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return business.posRequests("GET", "/sales").size() > reads && !sale()->submitting(); }));
    EXPECT_TRUE(bannerSays("sale_outcome_still_unknown"));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);

    // F9 once the history shows the sale: it is the one, printed, and the bar is clear.
    setHistory(false, false);
    key(Qt::Key_F9);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the recorded sale was not taken";
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); }));
    EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// How the cashier settles a sale in doubt from the payment bar.
enum class Settle { checkAgain, pickTheSale, sendAgain };
struct SettleCase {
    const char *language;
    Settle by;
};
void PrintTo(const SettleCase &c, std::ostream *out)
{
    *out << c.language << (c.by == Settle::checkAgain ? " check again" : c.by == Settle::pickTheSale ? " pick the sale" : " send again");
}
class SettleSaleInDoubtRoadTest : public CashierRoad, public ::testing::WithParamInterface<SettleCase>
{
};

// The sale leaves and its answer is lost; the history cannot tell (it cannot be read, or it
// lists a sale like it that names no creator). The cashier settles it from the bar, never by
// closing the cart: reads the history again once it can be read; picks the sale it became from
// those recorded since; or, after a question that warns it may be recorded twice, sends it
// again. Each way the cart closes once, with its receipt, and nothing else goes out.
TEST_P(SettleSaleInDoubtRoadTest, TheCashierSettlesASaleInDoubtFromThePaymentBar)
{
    const SettleCase c = GetParam();
    business.servePos(true, printer.port());
    struct Shop {
        std::mutex guard;
        std::optional<kit::Json> recorded;
        bool historyDown = false;
        bool nameless = false; // the history names no creator
        int posts = 0;
    };
    auto shop = std::make_shared<Shop>();
    // The first sale is recorded unless it is to be sent again, and its answer is lost; any later
    // one is recorded and answered.
    const bool firstRecorded = c.by != Settle::sendAgain;
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop, firstRecorded](const RecordedRequest &request) {
        kit::Json sale = recordedSale(request);
        const std::lock_guard lock(shop->guard);
        const bool first = shop->posts++ == 0;
        if (first && !firstRecorded)
            return test::ScriptedReply{.closeUnanswered = true};
        if (!first) {
            sale["id"] = 91;
            sale["invoice_no"] = "INV-91";
        }
        shop->recorded = sale;
        if (first)
            return test::ScriptedReply{.closeUnanswered = true};
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sale}})};
    });
    business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [shop](const RecordedRequest &) {
        const std::lock_guard lock(shop->guard);
        if (shop->historyDown)
            return test::ScriptedReply{500, R"({"message":"down"})"};
        kit::Json sales = kit::Json::array();
        if (shop->recorded) {
            kit::Json sale = *shop->recorded;
            if (shop->nameless)
                sale.erase("created_by");
            sales.push_back(sale);
        }
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sales}})};
    });
    const auto setHistory = [shop](bool down, bool nameless) {
        const std::lock_guard lock(shop->guard);
        shop->historyDown = down;
        shop->nameless = nameless;
    };
    test::NoticeCapture notices;
    signInStaff(true);
    setLanguage(c.language);
    launch();
    reachTheCashierScreen();

    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(waitFor([&] { return sale()->history()->salesStatus() == StatusRequest::success; }));
    setHistory(c.by != Settle::pickTheSale, c.by == Settle::pickTheSale);
    ASSERT_TRUE(payWithF9(1).is_object());
    ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown") && !sale()->submitting(); }))
        << "the bar does not show the sale in doubt";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    shoot(QStringLiteral("road-settle-in-doubt-%1").arg(QString::fromLatin1(c.language)));

    switch (c.by) {
    case Settle::checkAgain:
        setHistory(false, false);
        ASSERT_TRUE(click(QStringLiteral("checkSaleAgainButton")));
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the recorded sale was not taken";
        EXPECT_TRUE(notices.has(feedback::Kind::successSnackbar, QStringLiteral("success"), QStringLiteral("sale_was_recorded")));
        break;
    case Settle::pickTheSale: {
        ASSERT_TRUE(click(QStringLiteral("saleWasRecordedButton")));
        QQuickItem *row = waitForItem(QStringLiteral("recordedSaleRow"));
        ASSERT_NE(row, nullptr) << "the recorded sale is not offered";
        shoot(QStringLiteral("road-settle-pick-%1").arg(QString::fromLatin1(c.language)));
        click(row);
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the picked sale did not close the cart";
        ASSERT_TRUE(sale()->history()->selectedSale().has_value());
        EXPECT_EQ(sale()->history()->selectedSale()->id, 90);
        break;
    }
    case Settle::sendAgain: {
        ASSERT_TRUE(click(QStringLiteral("sendSaleAgainButton")));
        QQuickItem *confirm = waitForItem(QStringLiteral("confirmButton"));
        ASSERT_NE(confirm, nullptr) << "no question before sending again";
        EXPECT_TRUE(notices.has(feedback::Kind::confirmDialog, QStringLiteral("warning"), QStringLiteral("send_sale_again_question")));
        EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1) << "sent before the question was answered";
        shoot(QStringLiteral("road-settle-send-again-%1").arg(QString::fromLatin1(c.language)));
        click(confirm);
        ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 2; })) << "the cart was not sent again";
        ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); }));
        break;
    }
    }
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); })) << "the bar still shows the sale in doubt";
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), c.by == Settle::sendAgain ? 2 : 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Ways, SettleSaleInDoubtRoadTest,
                         ::testing::Values(SettleCase{"ar", Settle::checkAgain}, SettleCase{"en", Settle::checkAgain},
                                           SettleCase{"ar", Settle::pickTheSale}, SettleCase{"en", Settle::pickTheSale},
                                           SettleCase{"ar", Settle::sendAgain}, SettleCase{"en", Settle::sendAgain}),
                         [](const ::testing::TestParamInfo<SettleCase> &info) {
                             const char *by = info.param.by == Settle::checkAgain ? "CheckAgain" : info.param.by == Settle::pickTheSale ? "Pick" : "SendAgain";
                             return std::string(info.param.language) + "_" + by;
                         });

INSTANTIATE_TEST_SUITE_P(Languages, SaleInDoubtRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
