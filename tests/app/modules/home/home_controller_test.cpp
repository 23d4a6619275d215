// The staff home against the loopback server: figures and their texts, a reply that cannot be
// read, and the profile nudge in virtual time.
#include "app/core/class/crud.h"
#include "app/data/datasource/remote/accounting/dashboard_remote_data_source.h"
#include "app/data/repositories/accounting/dashboard/dashboard_repository.h"
#include "app/modules/home/controllers/home_controller.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

#include <QSignalSpy>

namespace {

// Some tests break this reply by replacing exact text such as "due_zakat": 1200, spacing included.
// If the literal is reformatted, QByteArray::replace finds nothing and the reply meant to be bad
// stays a good one.
const char *kDashboard = R"({"success": true, "data": {
  "header_stats": {"total_balance": 1234567.891, "total_income": 25000, "total_expenses": 1234.5, "total_profit": -500},
  "quick_stats": {"total_invoices_count": 42, "outstanding_debts": 15300, "active_customers_count": 7, "due_zakat": 1200},
  "recent_transactions": [], "recent_invoices": [], "performance_chart": [], "performance_metrics": {}}})";

// A null phone becomes a JSON null under contact_no, so the key is present in both forms. The
// pointer is tested first because a JSON string cannot be built from a null one.
kit::Json profileReply(const char *first, const char *phone)
{
    kit::Json data = {{"id", 5}, {"first_name", first}, {"last_name", nullptr}, {"email", "a@b.co"}};
    data["contact_no"] = phone ? kit::Json(phone) : kit::Json(nullptr);
    return {{"success", true}, {"data", data}};
}

class HomeControllerTest : public test::AuthFixture
{
protected:
    HomeControllerTest() : remote(kit::Container::instance().find<Crud>()), repository(&remote) {}

    std::unique_ptr<HomePageControllerImp> make() { return std::make_unique<HomePageControllerImp>(&repository); }

    // The repository is given the address of remote, so remote must stay declared before it:
    // members are built in this order and destroyed in reverse.
    DashboardRemoteDataSource remote;
    DashboardRepository repository;
    test::VirtualTime time;
};

TEST_F(HomeControllerTest, TheServersFiguresAreShownInTheirFormats)
{
    server.on("GET", "/api/v1/accounting/dashboard", 200, kDashboard);
    auto home = make();
    EXPECT_EQ(home->status(), StatusRequest::loading);
    EXPECT_EQ(home->balanceText(), QStringLiteral("0.00"));
    test::run(home->fetchDashboardData());
    EXPECT_EQ(home->status(), StatusRequest::success);
    EXPECT_EQ(home->balanceText(), QStringLiteral("1,234,567.89"));
    EXPECT_EQ(home->incomeText(), QStringLiteral("25.00K"));
    EXPECT_EQ(home->expensesText(), QStringLiteral("1.23K"));
    EXPECT_EQ(home->profitText(), QStringLiteral("-500.00"));
    EXPECT_EQ(home->invoiceCountText(), QStringLiteral("42"));
    EXPECT_EQ(home->outstandingDebtsText(), QStringLiteral("15.3K"));
    EXPECT_EQ(home->dueZakatText(), QStringLiteral("1.2K"));
    EXPECT_EQ(home->performanceMetrics().value(QStringLiteral("performanceThisMonthText")), QStringLiteral("0%"));
}

TEST_F(HomeControllerTest, AReplyThatCannotBeReadIsShownAsAFailureNotAsZeros)
{
    const struct {
        const char *what;
        QByteArray body;
        StatusRequest status;
    } cases[] = {
        {"due_zakat as a fraction", QByteArray(kDashboard).replace("\"due_zakat\": 1200", "\"due_zakat\": 12.5"),
         StatusRequest::serverException},
        {"success as text", R"({"success": "true", "data": {}})", StatusRequest::serverfailure},
        {"no data", R"({"success": true})", StatusRequest::serverException},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        server.on("GET", "/api/v1/accounting/dashboard", 200, c.body);
        auto home = make();
        test::run(home->fetchDashboardData());
        EXPECT_EQ(home->status(), c.status);
        EXPECT_FALSE(home->hasData());
        // The screen shows the failure face, not a page of zeros.
        EXPECT_EQ(home->shownStatus(), StatusRequest::serverfailure);
    }

    // After a good reading, a bad refresh keeps the last figures on screen.
    server.on("GET", "/api/v1/accounting/dashboard", 200, kDashboard);
    // One controller makes both requests here, since the figures to be kept live in it. The second
    // reply turns the count 7 into the text "7", which fails the parse. As there are figures to
    // show this time, shownStatus() gives the real status instead of serverfailure.
    auto home = make();
    test::run(home->fetchDashboardData());
    server.on("GET", "/api/v1/accounting/dashboard", 200, QByteArray(kDashboard).replace("\"active_customers_count\": 7", "\"active_customers_count\": \"7\""));
    test::LogCapture log;
    test::run(home->fetchDashboardData());
    EXPECT_EQ(home->status(), StatusRequest::serverException);
    EXPECT_EQ(home->shownStatus(), StatusRequest::serverException);
    EXPECT_EQ(home->invoiceCountText(), QStringLiteral("42"));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.home: Error parsing dashboard data: ")));
}

// The nudge: waits for the profile (or the end of the dashboard request), then 1200 ms, and only
// on the staff home.
TEST_F(HomeControllerTest, ProfileNudgeRulesInVirtualTime)
{
    const qint64 day = 24LL * 3600 * 1000;
    const struct {
        const char *what;
        std::optional<bool> complete;
        // Counted back from the virtual now, so a negative value is a snooze dated in the future.
        // The limit is inclusive: at 3 x 86,400,000 = 259,200,000 ms the nudge comes again, and
        // one hour less keeps it away.
        std::optional<qint64> snoozedAgoMs;
        const char *name;
        const char *phone;
        bool profileFails;
        bool onHome;
        bool nudged;
        bool flagWritten;
    } cases[] = {
        {"complete flag set", true, {}, "", nullptr, false, true, false, false},
        {"snoozed 2 days 23 hours ago", {}, 3 * day - 3600 * 1000, "", nullptr, false, true, false, false},
        {"snoozed exactly 3 days ago", {}, 3 * day, "Sara", nullptr, false, true, true, false},
        {"snoozed in the future", {}, -day, "Sara", nullptr, false, true, false, false},
        {"name and phone", {}, {}, "Sara", "0500", false, true, false, true},
        {"name without phone", {}, {}, "Sara", nullptr, false, true, true, false},
        {"moved on before 1200 ms", {}, {}, "Sara", nullptr, false, false, false, false},
        {"profile request fails", {}, {}, "", nullptr, true, true, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The case with a name and phone leaves is_profile_complete stored, which would silence
        // the cases after it if the preferences were not emptied.
        env.prefs().clear();
        if (c.complete)
            env.prefs().setBool(QStringLiteral("is_profile_complete"), *c.complete);
        if (c.snoozedAgoMs)
            env.prefs().setString(QStringLiteral("profile_dialog_snooze_date"),
                                  time.clock.now().addMSecs(-*c.snoozedAgoMs).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
        server.on("GET", "/api/v1/accounting/dashboard", 200, kDashboard);
        if (c.profileFails)
            server.on("GET", "/api/v1/profile", 500, "{}");
        else
            server.on("GET", "/api/v1/profile", 200, json(profileReply(c.name, c.phone)));
        open(QStringLiteral("/home_view"));

        auto home = make();
        QSignalSpy nudges(home.get(), &HomePageControllerImp::profileNudgeRequested);
        test::run(home->fetchDashboardData());
        test::run(home->fetchInitialUserData());
        home->checkProfileCompletion();
        // The first 100 ms let the wait notice that the profile has arrived, and the 1200 ms run
        // from there. So nothing may come up to 100 + 1199 = 1299 ms after the check, and one
        // further millisecond decides.
        time.advance(100);
        test::processEvents(20);
        // The move happens inside the 1200 ms, after the wait is over, so the route has to be
        // looked at when the delay ends and not just when it starts.
        if (!c.onHome)
            open(QStringLiteral("/pos"));
        time.advance(1199);
        test::processEvents(20);
        EXPECT_EQ(nudges.count(), 0);
        time.advance(1);
        test::processEvents(20);
        EXPECT_EQ(nudges.count(), c.nudged ? 1 : 0);
        EXPECT_EQ(env.prefs().getBool(QStringLiteral("is_profile_complete")).value_or(false), c.complete.value_or(false) || c.flagWritten);
    }
}

TEST_F(HomeControllerTest, TheWaitEndsWhenTheDashboardRequestEnds)
{
    server.on("GET", "/api/v1/accounting/dashboard", 500, "{}");
    open(QStringLiteral("/home_view"));
    auto home = make();
    QSignalSpy nudges(home.get(), &HomePageControllerImp::profileNudgeRequested);
    // The check starts before the request here, so it is still waiting when the dashboard answers
    // 500. No profile was fetched: the wait must end without a nudge and without storing the
    // completeness flag, which nothing has shown to be true.
    home->checkProfileCompletion();
    test::run(home->fetchDashboardData());
    EXPECT_NE(home->status(), StatusRequest::loading);
    time.advance(100);
    time.advance(5000);
    test::processEvents(20);
    EXPECT_EQ(nudges.count(), 0);
    EXPECT_FALSE(env.prefs().getBool(QStringLiteral("is_profile_complete")).has_value());
}

TEST_F(HomeControllerTest, LaterSnoozesForThreeDays)
{
    auto home = make();
    home->snoozeProfileNudge();
    const std::optional<QString> stored = env.prefs().getString(QStringLiteral("profile_dialog_snooze_date"));
    ASSERT_TRUE(stored);
    // The text has no zone mark, and QDateTime reads such a text as local time. A trailing Z would
    // make it UTC and shift the three days by the zone's offset.
    EXPECT_EQ(QDateTime::fromString(*stored, Qt::ISODateWithMs), time.clock.now());
    EXPECT_FALSE(stored->endsWith(QLatin1Char('Z')));
}

} // namespace
