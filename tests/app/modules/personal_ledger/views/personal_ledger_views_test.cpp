// The ledger's screens on the real window against the loopback server, in Arabic and English:
// the dashboard as a customer lands on it, a refused swipe, the activity log and the debt
// comparison. With QALVORIN_SCREENSHOTS set to a folder each is saved there as a picture.
#include "app/core/services/dialog_host.h"
#include "app/modules/debt_comparison/controllers/debt_comparison_controller.h"
#include "app/modules/personal_ledger/controllers/activity_log_controller.h"
#include "app/modules/personal_ledger/controllers/personal_ledger_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/screen_fixture.h"
#include "support/quick_items.h"

#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class PersonalLedgerViewsTest : public ::testing::TestWithParam<const char *>, public test::ScreenFixture
{
protected:
    PersonalLedgerViewsTest()
    {
        env.prefs().setString("token", "tok");
        env.prefs().setString("user_type", "customer");
        server.on("GET", "/api/v1/personal-ledger", 200, R"({"success":true,"data":{
            "currency_balances":[{"currency":"SAR","total_debt":1250.5,"total_credit":300},{"currency":"USD","total_debt":40,"total_credit":0},
                                 {"currency":"EUR","total_debt":0,"total_credit":12.75},{"currency":"YER","total_debt":98000,"total_credit":5}],
            "contacts":[
                {"id":1,"name":"علي أحمد","phone":"0501","balances":{"SAR":-12.5,"USD":3}},
                {"id":2,"name":"Salem <b>Co</b>","phone":"0552","balances":{"SAR":250}},
                {"id":3,"name":"","phone":"0563","balances":{}},
                {"id":4,"name":"Huda","phone":"0574","balances":{"SAR":0}}]}})");
        server.on("GET", "/api/v1/personal-ledger/activity-logs", 200, R"({"success":true,"data":{"data":[
            {"id":2,"log_key":"logs.transaction_created","metadata":{"contactName":"علي","amount":12.5,"currency":"SAR","transactionType":"debt"},
             "type":"PersonalTransaction","created_at":"2026-12-01T10:00:00Z"},
            {"id":1,"log_key":"logs.bulk_contact_archived","metadata":{"count":3},"type":"SYSTEM","created_at":"2026-11-30T18:20:00Z"}]}})");
    }

    PersonalLedgerController *ledger() { return kit::Container::instance().find<PersonalLedgerController>(); }
    void land()
    {
        start(QStringLiteral("/customer-home"), GetParam(),
              [this] { return ledger() && ledger()->statusRequest() != StatusRequest::loading && item("contactRow_1"); });
        ASSERT_TRUE(ledger());
        ASSERT_EQ(ledger()->statusRequest(), StatusRequest::success);
    }
    QString lang() const { return QString::fromLatin1(GetParam()); }
};

TEST_P(PersonalLedgerViewsTest, TheDashboardShowsCardsContactsAndButtonsOnTheirSides)
{
    land();
    ASSERT_NE(item("showMoreButton"), nullptr);
    ASSERT_NE(item("contactRow_3"), nullptr);
    test::processEvents(1200); // the rows' entrance
    // The server's markup is shown as text; a nameless contact shows "?".
    QQuickItem *salem = item("contactRow_2");
    ASSERT_NE(salem, nullptr);
    EXPECT_EQ(item("avatar", item("contactRow_3"))->property("text").toString(), "?");

    // The add button at the end edge, the chat button at the start: left and right in Arabic.
    const qreal width = app->window()->width();
    const qreal fabX = item("addTransactionFab")->mapToScene(QPointF()).x();
    const qreal chatX = item("chatButton")->mapToScene(QPointF()).x();
    if (lang() == "ar") {
        EXPECT_LT(fabX, width / 2);
        EXPECT_GT(chatX, width / 2);
    } else {
        EXPECT_GT(fabX, width / 2);
        EXPECT_LT(chatX, width / 2);
    }
    // Scrolled to the end, the last contact's balance is clear of both floating buttons.
    QQuickItem *scroller = item("dashboardScroller");
    for (const char *button : {"addTransactionFab", "chatButton"})
        EXPECT_GE(test::roomAboveButtonAtEnd(scroller, item(button)), 0) << button;
    shoot(QStringLiteral("ledger_dashboard_") + lang());

    ledger()->toggleShowAllCurrencyCards();
    ledger()->toggleSearch();
    test::processEvents(400);
    ASSERT_NE(item("searchField"), nullptr);
    shoot(QStringLiteral("ledger_dashboard_expanded_search_") + lang());
    ledger()->setSearchQuery(QStringLiteral("nobody"));
    test::processEvents(100);
    EXPECT_NE(item("noContacts"), nullptr);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(PersonalLedgerViewsTest, ARefusedSwipeBringsTheRowBack)
{
    land();
    test::processEvents(600);
    QQuickItem *row = item("contactRow_1");
    ASSERT_NE(row, nullptr);
    QObject *swipe = row->property("swipe").value<QObject *>();
    ASSERT_NE(swipe, nullptr);
    // From the start edge: the strip lies at the left in English, at the right in Arabic.
    const QString side = lang() == "ar" ? "right" : "left";
    EXPECT_NE(swipe->property(side.toLatin1()).value<QObject *>(), nullptr);
    EXPECT_EQ(swipe->property(lang() == "ar" ? "left" : "right").value<QObject *>(), nullptr);
    const double openAt = lang() == "ar" ? -1.0 : 1.0;
    swipe->setProperty("position", openAt);
    QMetaObject::invokeMethod(swipe, "completed");
    // A contact with a balance: refused, and the row springs back.
    ASSERT_TRUE(test::waitUntil([&] { return swipe->property("position").toDouble() == 0.0; }));
    EXPECT_EQ(item("contactRow_1"), row);
    EXPECT_EQ(ledger()->allContacts().size(), 4);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(PersonalLedgerViewsTest, TheActivityLogAndTheDebtComparison)
{
    land();
    kit::Container::instance().find<kit::Router>()->toNamed(QStringLiteral("/activity-log"));
    ASSERT_TRUE(test::waitUntil([this] { return item("logTile") != nullptr; }));
    test::processEvents(1000);
    shoot(QStringLiteral("ledger_activity_log_") + lang());
    kit::Container::instance().find<kit::Router>()->back();
    test::processEvents(100);

    kit::Container::instance().find<kit::Router>()->toNamed(QStringLiteral("/debt-comparison"));
    ASSERT_TRUE(test::waitUntil([this] { return item("debtRow") != nullptr; }));
    EXPECT_NE(item("topDebtorCard"), nullptr);
    EXPECT_NE(item("topCreditorCard"), nullptr);
    shoot(QStringLiteral("ledger_debt_comparison_") + lang());

    // The comparison opens in the dashboard's first currency; a click on another chip shows
    // that one: in dollars علي owes 3 and nobody is owed anything. A second click keeps it.
    auto *comparison = kit::Container::instance().find<DebtComparisonController>();
    ASSERT_TRUE(comparison);
    EXPECT_EQ(comparison->currency(), "SAR");
    // The rows are the contacts with a balance in the currency: three in riyals (one of them
    // at 0), not the contact without any balance.
    EXPECT_EQ(test::visibleItems(app->window()->contentItem(), "debtRow").size(), 3);
    for (int click = 0; click < 2; ++click) {
        QQuickItem *usd = item("currencyChip_USD");
        ASSERT_NE(usd, nullptr);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, usd->mapToScene(QPointF(usd->width() / 2, usd->height() / 2)).toPoint());
        ASSERT_TRUE(test::waitUntil([&] { return comparison->currency() == "USD"; }));
        EXPECT_TRUE(usd->property("checked").toBool());
        EXPECT_FALSE(item("currencyChip_SAR")->property("checked").toBool());
    }
    ASSERT_TRUE(test::waitUntil([this] { return item("topCreditorCard") == nullptr; }));
    QQuickItem *debtor = item("topDebtorCard");
    ASSERT_NE(debtor, nullptr);
    EXPECT_EQ(debtor->property("card").toMap().value("amountText"), "3");
    // Only علي holds dollars: nobody else is listed "even at 0".
    test::processEvents(100);
    EXPECT_EQ(test::visibleItems(app->window()->contentItem(), "debtRow").size(), 1);
    shoot(QStringLiteral("ledger_debt_comparison_usd_") + lang());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

TEST_P(PersonalLedgerViewsTest, TheDebtComparisonsFilterStaysChosenWhenClickedAgain)
{
    land();
    kit::Container::instance().find<kit::Router>()->toNamed(QStringLiteral("/debt-comparison"));
    ASSERT_TRUE(test::waitUntil([this] { return item("filterChip_0") && item("filterChip_1") && item("filterChip_2"); }));
    auto *comparison = kit::Container::instance().find<DebtComparisonController>();
    ASSERT_TRUE(comparison);
    // Each chip twice: the second click on the chosen chip leaves it, and only it, chosen.
    for (int chosen : {1, 1, 2, 2, 0, 0}) {
        SCOPED_TRACE(chosen);
        QQuickItem *chip = item(QStringLiteral("filterChip_%1").arg(chosen));
        ASSERT_NE(chip, nullptr);
        QTest::mouseClick(app->window(), Qt::LeftButton, {}, chip->mapToScene(QPointF(chip->width() / 2, chip->height() / 2)).toPoint());
        ASSERT_TRUE(test::waitUntil([&] { return int(comparison->currentFilter()) == chosen; }));
        test::processEvents(50);
        for (int filter = 0; filter < 3; ++filter)
            EXPECT_EQ(item(QStringLiteral("filterChip_%1").arg(filter))->property("checked").toBool(), filter == chosen) << filter;
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, PersonalLedgerViewsTest, ::testing::Values("ar", "en"));

} // namespace
