// A sale the server takes its time over, on the real window: the payment bar says it is on its
// way, and another cart is sold meanwhile.
#include "cashier_road.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

using test::CashierRoad;
using test::RecordedRequest;
using test::recordedSale;

// The server takes its time over a sale. The payment bar says the sale is being sent and for how
// long, and its balance no longer reads as settled; F9 on that cart sends nothing more. The
// cashier opens another cart with the app bar's button and sells it meanwhile; when the first
// answer comes, the first cart's lines go and the cart on screen keeps its own.
class SendingSaleRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
};

TEST_P(SendingSaleRoadTest, ASaleOnItsWaySaysSoAndAnotherCartIsSoldMeanwhile)
{
    business.servePos(true, printer.port());
    struct Hold {
        std::mutex guard;
        std::condition_variable letGo;
        bool holding = true;
        int posts = 0;
        void release()
        {
            const std::lock_guard lock(guard);
            holding = false;
            letGo.notify_all();
        }
    };
    auto hold = std::make_shared<Hold>();
    // The held answer goes at the latest when the road ends, so that the server can stop.
    const std::shared_ptr<void> releaseAtEnd(nullptr, [hold](void *) { hold->release(); });
    business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [hold](const RecordedRequest &request) {
        kit::Json sale = recordedSale(request);
        std::unique_lock lock(hold->guard);
        const int n = ++hold->posts;
        sale["id"] = 90 + n;
        sale["invoice_no"] = "INV-" + std::to_string(90 + n);
        if (n == 1) // the first sale's answer comes when the test lets it go
            hold->letGo.wait(lock, [&hold] { return !hold->holding; });
        return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sale}})};
    });
    signInStaff(true);
    setLanguage(GetParam());
    launch();
    reachTheCashierScreen();
    const kit::Translations &tr = *kit::Container::instance().find<kit::Translations>();
    const auto textOf = [&](const char *name) {
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("text").toString() : QString();
    };

    scan(QStringLiteral("6281000000028"), 1);
    const QString firstSession = sale()->currentSessionId();
    ASSERT_TRUE(payWithF9(1).is_object());
    ASSERT_TRUE(waitFor([&] { return sale()->sendingSeconds() >= 1; })) << "the bar does not count the seconds waited";
    EXPECT_TRUE(waitFor([&] {
        return textOf("saleSendingText") == tr.tr(QStringLiteral("sale_being_sent"), {{QStringLiteral("seconds"), QString::number(sale()->sendingSeconds())}});
    })) << "the bar reads: " << textOf("saleSendingText").toStdString();
    QQuickItem *balance = item(QStringLiteral("balanceCard"));
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->property("label").toString(), tr.tr(QStringLiteral("sale_sending"))) << "the balance reads as settled while the sale is on its way";
    shoot(QStringLiteral("road-sale-being-sent-%1").arg(QString::fromLatin1(GetParam())));
    // The waiting cart stays as it is: F9 sends nothing more.
    key(Qt::Key_F9);
    test::processEvents(50);
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1);

    // Another cart, sold while the first waits.
    QQuickItem *newCart = item(QStringLiteral("newSessionButton"));
    ASSERT_NE(newCart, nullptr);
    click(newCart);
    ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != firstSession && !sale()->submitting(); }));
    EXPECT_FALSE(item(QStringLiteral("saleSendingText"))) << "the new cart shows the other cart's sale as its own";
    scan(QStringLiteral("6281000000011"), 1);
    ASSERT_TRUE(payWithF9(2).is_object());
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the second cart was not sold";
    ASSERT_TRUE(printIfAsked(1));

    // The first answer comes: its cart goes, and the cart on screen is left as it is.
    scan(QStringLiteral("6281000000028"), 1);
    hold->release();
    ASSERT_TRUE(waitFor([&] { return sale()->cashierSessions().size() == 1; })) << "the first cart stayed after its sale";
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    ASSERT_TRUE(printIfAsked(2));
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 2);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, SendingSaleRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
