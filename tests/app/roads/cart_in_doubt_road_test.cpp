// A cart whose sale is in doubt, on the real window: sent again from the bar, the next
// customer's scan in a fresh cart, and closing it from the carts dialog.
#include "app/modules/auth/views/theme/app_theme.h"
#include "cashier_road.h"
#include "kit/translations.h"
#include "support/auth_fixture.h"

#include <QColor>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

using test::CashierRoad;
using test::RecordedRequest;
using test::recordedSale;

// A cart whose sale is in doubt, on the real window: the server loses the first sale's answer
// (without recording it) and its history cannot be read; every later sale is recorded and
// answered. The till's recorded sales are counted as the server keeps them.
class CartInDoubtRoadTest : public CashierRoad, public ::testing::WithParamInterface<const char *>
{
protected:
    struct Shop {
        std::mutex guard;
        kit::Json recorded = kit::Json::array();
        int posts = 0;
    };
    void serveTheShop()
    {
        business.servePos(true, printer.port());
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/pos/v1/sales"), [shop = shop](const RecordedRequest &request) {
            kit::Json sale = recordedSale(request);
            const std::lock_guard lock(shop->guard);
            if (shop->posts++ == 0)
                return test::ScriptedReply{.closeUnanswered = true};
            sale["id"] = 90 + shop->posts;
            sale["invoice_no"] = "INV-" + std::to_string(90 + shop->posts);
            shop->recorded.push_back(sale);
            return test::ScriptedReply{200, kit::dumpJson(kit::Json{{"success", true}, {"data", sale}})};
        });
        business.server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/sales"), [](const RecordedRequest &) {
            return test::ScriptedReply{500, R"({"message":"down"})"};
        });
        signInStaff(true);
        setLanguage(GetParam());
        launch();
        reachTheCashierScreen();
    }
    int recorded() const
    {
        const std::lock_guard lock(shop->guard);
        return int(shop->recorded.size());
    }
    // The cart's sale is in doubt and the bar says so.
    void waitForTheDoubt()
    {
        ASSERT_TRUE(waitFor([&] { return bannerSays("sale_outcome_still_unknown") && !sale()->submitting(); }))
            << "the bar does not show the sale in doubt";
    }

    std::shared_ptr<Shop> shop = std::make_shared<Shop>();
};

// The cash button pays the sale; its answer is lost and the history cannot tell. The cashier
// sends it again from the bar after the warning: what goes out is what went out the first time,
// so the server holds exactly one sale, paid in cash and not on credit.
TEST_P(CartInDoubtRoadTest, ASaleSentAgainFromTheBarIsTheSalePaidInCash)
{
    serveTheShop();
    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(click(QStringLiteral("cashButton")));
    ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 1; })) << "the cash button sent no sale";
    waitForTheDoubt();
    // The cart is neither paid nor owing while its sale is in doubt: the card tells the doubt,
    // with the total sent, never in the green of a settled balance.
    const kit::Translations *tr = kit::Container::instance().find<kit::Translations>();
    QQuickItem *balance = item(QStringLiteral("balanceCard"));
    ASSERT_TRUE(tr && balance);
    EXPECT_EQ(balance->property("label").toString(), tr->tr(QStringLiteral("sale_in_doubt_balance")));
    EXPECT_EQ(balance->property("value").toString(), item(QStringLiteral("totalCard"))->property("value").toString());
    EXPECT_NE(balance->property("tone").value<QColor>(), AppTheme::instance().current()->accentGreen());
    const QByteArray first = business.posRequests("POST", "/sales").first().body;

    // The snackbar that told the lost answer may lie over the banner a moment: the press is
    // tried again while no question shows (it only asks; nothing is sent).
    QQuickItem *confirm = pressUntilShown(QStringLiteral("sendSaleAgainButton"), QStringLiteral("confirmButton"));
    ASSERT_NE(confirm, nullptr) << "no question before sending again";
    click(confirm);
    ASSERT_TRUE(waitFor([&] { return business.posRequests("POST", "/sales").size() == 2 && sale()->cart()->cartLines().isEmpty(); }))
        << "the sale was not sent again";
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); }));
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_EQ(business.posRequests("POST", "/sales").last().body, first) << "the sale sent again is not the one sent";
    const kit::Json body = business.bodyOf(business.posRequests("POST", "/sales").last());
    EXPECT_EQ(body["is_credit_sale"], 0) << "a sale paid in cash went on credit";
    ASSERT_EQ(body["payment"].size(), 1u) << "the payment went missing";
    EXPECT_EQ(body["payment"][0]["method"], "cash");
    EXPECT_DOUBLE_EQ(body["payment"][0]["amount"].get<double>(), body["final_total"].get<double>());
    EXPECT_EQ(recorded(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// While the cart's sale is in doubt the next customer's scan, of the very product that cart
// holds, opens a fresh cart and says so: the line that was sent stays as it was, and the fresh
// cart is sold on its own.
TEST_P(CartInDoubtRoadTest, AScanWhileTheSaleIsInDoubtLandsInAFreshCart)
{
    serveTheShop();
    test::NoticeCapture notices;
    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(payWithF9(1).is_object());
    waitForTheDoubt();
    const QString inDoubt = sale()->currentSessionId();
    const PosCartLine sent = sale()->cart()->cartLines().first();

    ASSERT_TRUE(waitFor([&] {
        QQuickItem *search = item(QStringLiteral("productSearchField"));
        return search && search->hasActiveFocus();
    })) << "the search does not hold the keyboard for the next scan";
    scanKeys(QStringLiteral("6281000000028"));
    ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != inDoubt && sale()->cart()->cartLines().size() == 1; }))
        << "the scan did not open a fresh cart";
    EXPECT_TRUE(notices.has(feedback::Kind::infoSnackbar, QStringLiteral("info"), QStringLiteral("sale_in_doubt_new_cart")));
    EXPECT_NE(sale()->cart()->cartLines().first(), sent);
    EXPECT_EQ(sent->quantity(), 1) << "the scan went into the line that was sent";
    EXPECT_EQ(sale()->cashierSessions().size(), 2);
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("saleCheckBanner")); })) << "the fresh cart shows the other cart's doubt";
    shoot(QStringLiteral("road-scan-in-doubt-%1").arg(QString::fromLatin1(GetParam())));

    const kit::Json body = payWithF9(2);
    ASSERT_TRUE(body.is_object());
    ASSERT_EQ(body["products"].size(), 1u);
    EXPECT_EQ(body["products"][0]["quantity"], 1);
    ASSERT_TRUE(waitFor([&] { return sale()->cart()->cartLines().isEmpty(); })) << "the fresh cart was not sold";
    ASSERT_TRUE(printIfAsked(1));
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt)) << "the other cart's sale settled the doubt";
    EXPECT_EQ(recorded(), 1);
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

// The cart whose sale is in doubt closed from the carts dialog, beside the next customer's cart:
// the cashier is asked first. Kept, both carts stay and the dialog with them. Settled now, the
// dialog goes and the cart in doubt is on screen with its notice (the history still cannot
// tell): nothing is sent, and the doubt stays.
TEST_P(CartInDoubtRoadTest, ClosingACartInDoubtFromTheCartsDialogAsksFirst)
{
    serveTheShop();
    scan(QStringLiteral("6281000000028"), 1);
    ASSERT_TRUE(payWithF9(1).is_object());
    waitForTheDoubt();
    const QString inDoubt = sale()->currentSessionId();
    type(QStringLiteral("6281000000028"));
    key(Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return sale()->currentSessionId() != inDoubt && sale()->cart()->cartLines().size() == 1; }));
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("snackbarMessage")); })) << "a notice stays over the bar";

    const kit::Translations *tr = kit::Container::instance().find<kit::Translations>();
    test::NoticeCapture notices;
    const auto closeButtons = [&] { return test::visibleItems(window()->contentItem(), QStringLiteral("closeSessionButton")); };
    // Presses the close button of the cart in doubt (the first of the list, the dialog opened
    // when it is not) and waits for the question.
    const auto closeTheCartInDoubt = [&]() -> QQuickItem * {
        if (closeButtons().isEmpty() && !click(QStringLiteral("sessionsButton")))
            return nullptr;
        if (!waitFor([&] { return closeButtons().size() == 2; }))
            return nullptr;
        QList<QQuickItem *> buttons = closeButtons();
        std::sort(buttons.begin(), buttons.end(), [](QQuickItem *a, QQuickItem *b) { return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y(); });
        notices.clear();
        click(buttons.first());
        return waitForItem(QStringLiteral("confirmButton"));
    };

    ASSERT_NE(closeTheCartInDoubt(), nullptr) << "the cart in doubt was closed without a word";
    EXPECT_TRUE(notices.has(feedback::Kind::confirmDialog, QStringLiteral("warning"), QStringLiteral("close_cart_in_doubt_question")));
    EXPECT_EQ(sale()->cashierSessions().size(), 2);
    shoot(QStringLiteral("road-close-cart-in-doubt-%1").arg(QString::fromLatin1(GetParam())));
    QQuickItem *keep = waitForItem(QStringLiteral("cancelButton"));
    ASSERT_NE(keep, nullptr);
    EXPECT_EQ(keep->property("text").toString(), tr->tr(QStringLiteral("keep_cart")));
    click(keep);
    ASSERT_TRUE(waitFor([&] { return !item(QStringLiteral("confirmButton")); }));
    EXPECT_EQ(sale()->cashierSessions().size(), 2) << "the cart kept was closed";
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt));
    EXPECT_NE(sale()->currentSessionId(), inDoubt);
    EXPECT_EQ(closeButtons().size(), 2) << "the carts dialog went with the answer";

    QQuickItem *settle = closeTheCartInDoubt();
    ASSERT_NE(settle, nullptr);
    EXPECT_EQ(settle->property("text").toString(), tr->tr(QStringLiteral("settle_sale_now")));
    click(settle);
    ASSERT_TRUE(waitFor([&] { return closeButtons().isEmpty() && sale()->currentSessionId() == inDoubt; }))
        << "the cart in doubt is not on screen to be settled";
    waitForTheDoubt();
    EXPECT_TRUE(sale()->outcome()->inDoubt(inDoubt));
    EXPECT_EQ(sale()->cashierSessions().size(), 2);
    EXPECT_EQ(sale()->cart()->cartLines().size(), 1);
    EXPECT_EQ(business.posRequests("POST", "/sales").size(), 1) << "closing sent the sale";
    EXPECT_TRUE(qmlProblems().isEmpty()) << qmlProblems().join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, CartInDoubtRoadTest, ::testing::Values("ar", "en"),
                         [](const ::testing::TestParamInfo<const char *> &info) { return std::string(info.param); });

} // namespace
