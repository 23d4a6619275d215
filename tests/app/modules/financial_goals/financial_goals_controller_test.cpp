// The savings goals against the loopback server: the six requests as they go on the wire,
// which statuses count as success, whose token they carry, and how a load fails.
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "support/auth_fixture.h"
#include "support/goal_store.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QByteArray kGoal = R"({"id":7,"goal_name":"سيارة","end_date":"2026-12-31","target_amount":5000.0,"status":"active","transactions":[]})";

class FinancialGoalsControllerTest : public ::testing::Test
{
protected:
    FinancialGoalsControllerTest()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T-prefs"));
        server.on("GET", "/api/goals", 200, "[" + kGoal + "]");
    }

    bool has(const QString &title, const QString &message) const { return notices.has(feedback::Kind::plainSnackbar, title, message); }
    QStringList wire() const
    {
        QStringList lines;
        for (const test::RecordedRequest &r : server.requests())
            lines << r.method + QLatin1Char(' ') + r.path;
        return lines;
    }

    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::NoticeCapture notices;
    FinancialGoalsController controller;
};

TEST_F(FinancialGoalsControllerTest, SendsEachRequestWithItsMethodPathHeadersAndBody)
{
    server.on("POST", "/api/goals", 201, kGoal);
    server.on("PUT", "/api/goals/7", 200, "{}");
    server.on("DELETE", "/api/goals/7", 200, "{}");
    server.on("POST", "/api/goals/7/pause", 200, "{}");
    server.on("POST", "/api/goals/7/add-amount", 200, "{}");

    test::run(controller.fetchGoals());
    EXPECT_TRUE(test::run(controller.addGoal(QStringLiteral("سيارة"), "2026-01-01", "2026-12-31", 5000, 0, 3000, 10.5)));
    EXPECT_TRUE(test::run(controller.updateGoal(7, "2027-01-31", 6000)));
    EXPECT_TRUE(test::run(controller.deleteGoal(7)));
    test::run(controller.pauseGoal(7));
    test::run(controller.addAmountToGoal(7, 500));

    // A new goal or deposit goes out after a read of what the server holds (what it is judged
    // against should its answer be lost); an edit, deletion or pause is judged on what the server
    // holds after it alone. Every change but the create is followed by a load of the list.
    EXPECT_EQ(wire(), (QStringList{"GET /api/goals", "GET /api/goals", "POST /api/goals", "PUT /api/goals/7", "GET /api/goals",
                                   "DELETE /api/goals/7", "GET /api/goals", "POST /api/goals/7/pause", "GET /api/goals", "GET /api/goals",
                                   "POST /api/goals/7/add-amount", "GET /api/goals"}));
    const QList<test::RecordedRequest> requests = server.requests();
    const QMap<QString, QByteArray> bodies{
        {"POST /api/goals", R"({"goal_name":"سيارة","target_amount":5000.0,"start_date":"2026-01-01","end_date":"2026-12-31",)"
                            R"("monthly_saving":0.0,"income_amount":3000.0,"deduction_percent":10.5})"},
        {"PUT /api/goals/7", R"({"target_amount":6000.0,"end_date":"2027-01-31"})"},
        {"POST /api/goals/7/add-amount", R"({"amount":500.0})"},
    };
    for (const test::RecordedRequest &r : requests) {
        const QString line = r.method + QLatin1Char(' ') + r.path;
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(r.header("Authorization"), "Bearer T-prefs");
        EXPECT_EQ(r.header("Accept"), "application/json");
        EXPECT_EQ(r.body, bodies.value(line));
        EXPECT_EQ(r.header("Content-Type"), bodies.contains(line) ? "application/json" : "");
    }
    EXPECT_TRUE(has("نجاح", "تم إضافة الهدف المالي"));
    EXPECT_EQ(notices.notices().at(0).tone, feedback::Tone::positive);
    for (const char *message : {"تم تحديث الهدف", "تم حذف الهدف", "تم إيقاف الهدف مؤقتًا", "تم إضافة المبلغ بنجاح"})
        EXPECT_TRUE(has("نجاح", QString::fromUtf8(message))) << message;
    EXPECT_FALSE(controller.isLoading());
}

// Create succeeds on 201 only; update, delete, pause and deposit on 200 only. An error status
// reports the failure, does not reload, and writes a log line. (Another success status says
// the server took the request without saying what it did: see the lost answers below.)
TEST_F(FinancialGoalsControllerTest, OnlyTheAgreedStatusCountsAsSuccess)
{
    test::run(controller.fetchGoals());
    ASSERT_EQ(controller.goals().size(), 1);
    // Pause and deposit complete with nothing: they count as "not done" here.
    const std::function<bool()> create = [this] { return test::run(controller.addGoal("x", "2026-01-01", "2026-02-01", 10, 0, 0, 0)); };
    const std::function<bool()> update = [this] { return test::run(controller.updateGoal(7, "2026-02-01", 10)); };
    const std::function<bool()> remove = [this] { return test::run(controller.deleteGoal(7)); };
    const std::function<bool()> pause = [this] { return test::run(controller.pauseGoal(7)), false; };
    const std::function<bool()> deposit = [this] { return test::run(controller.addAmountToGoal(7, 10)), false; };
    const struct {
        const char *method;
        const char *path;
        int status;
        const std::function<bool()> &operation;
        const char *message;
        const char *logged; // empty when nothing is logged
        bool readFirst;     // what the server holds is read before sending (a new record)
    } cases[] = {
        {"POST", "/api/goals", 422, create, "فشل إضافة الهدف المالي", "Error adding goal: ", true},
        {"PUT", "/api/goals/7", 500, update, "فشل تحديث الهدف", "Error updating goal: ", false},
        {"DELETE", "/api/goals/7", 403, remove, "فشل حذف الهدف", "Error deleting goal: ", false},
        {"POST", "/api/goals/7/pause", 400, pause, "فشل إيقاف الهدف", "Error pausing goal: ", false},
        {"POST", "/api/goals/7/add-amount", 404, deposit, "فشل إضافة المبلغ", "Error adding amount: ", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.path + " " + std::to_string(c.status));
        server.on(c.method, c.path, c.status, kGoal);
        server.clearRequests();
        notices.clear();
        test::LogCapture log;
        const bool result = c.operation();
        EXPECT_FALSE(result);
        // The read of what the server holds (for a new record), then the change, and no reload
        // after the failure.
        const QString sentChange = QLatin1String(c.method) + QLatin1Char(' ') + QLatin1String(c.path);
        EXPECT_EQ(wire(), c.readFirst ? (QStringList{"GET /api/goals", sentChange}) : (QStringList{sentChange}));
        EXPECT_TRUE(has("خطأ", QString::fromUtf8(c.message)));
        if (*c.logged)
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged)));
        else
            EXPECT_FALSE(log.contains("Error "));
        EXPECT_EQ(controller.goals().size(), 1) << "nothing appended";
        EXPECT_FALSE(controller.isLoading());
        EXPECT_FALSE(controller.changes().anyInDoubt()) << "a refusal leaves nothing in doubt";
    }
}

// A goal store holding goal 7 (200 saved of 1000) and the goals screen that loaded it.
struct GoalOnScreen {
    GoalOnScreen()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T"));
        store.add({{"id", 7}, {"goal_name", "حج"}, {"target_amount", 1000.0}, {"end_date", "2026-12-31"}, {"transactions", {{{"amount", 200}}}}});
        screen = std::make_unique<FinancialGoalsController>();
        test::run(screen->fetchGoals());
    }
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::GoalStore store{server};
    test::NoticeCapture notices;
    std::unique_ptr<FinancialGoalsController> screen;
};

// Every change of a goal whose answer is lost (no answer after it was sent, a gateway's 504,
// a success that does not say what it did) against a goal store that made it, or did not:
// the user is told it may have been saved, never that it failed, and the list is loaded again;
// the same change pressed again looks at the list first and goes out only when it is not there.
TEST(FinancialGoalsLostAnswerTest, AChangeWhoseAnswerIsLostIsMadeOnceAndNeverToldAsFailed)
{
    using Goals = kit::Json;
    const auto goal7 = [](const Goals &goals) -> kit::Json {
        for (const kit::Json &g : goals)
            if (g.value("id", 0) == 7)
                return g;
        return nullptr;
    };
    const struct Kind {
        const char *name;
        const char *method;
        const char *path;
        std::function<bool(FinancialGoalsController &)> run; // true when made (or found made)
        std::function<bool(const Goals &)> shows;               // the server holds the change once
        const char *failure;
    } kinds[] = {
        {"add", "POST", "/api/goals", [](FinancialGoalsController &c) { return test::run(c.addGoal("بيت", "2026-01-01", "2027-01-01", 5000, 0, 0, 0)); },
         [](const Goals &goals) { return std::count_if(goals.begin(), goals.end(), [](const kit::Json &g) { return g.value("goal_name", "") == "بيت"; }) == 1; },
         "فشل إضافة الهدف المالي"},
        {"update", "PUT", "/api/goals/7", [](FinancialGoalsController &c) { return test::run(c.updateGoal(7, "2027-06-30", 1500)); },
         [goal7](const Goals &goals) { return goal7(goals).value("target_amount", 0.0) == 1500.0 && goal7(goals).value("end_date", "") == "2027-06-30"; },
         "فشل تحديث الهدف"},
        {"delete", "DELETE", "/api/goals/7", [](FinancialGoalsController &c) { return test::run(c.deleteGoal(7)); },
         [goal7](const Goals &goals) { return goal7(goals).is_null(); }, "فشل حذف الهدف"},
        {"pause", "POST", "/api/goals/7/pause",
         [](FinancialGoalsController &c) { const ChangeOutcome o = test::run(c.pauseGoal(7)); return o == ChangeOutcome::done || o == ChangeOutcome::foundDone; },
         [goal7](const Goals &goals) { return goal7(goals).value("status", "") == "paused"; }, "فشل إيقاف الهدف"},
        {"deposit", "POST", "/api/goals/7/add-amount",
         [](FinancialGoalsController &c) { const ChangeOutcome o = test::run(c.addAmountToGoal(7, 300)); return o == ChangeOutcome::done || o == ChangeOutcome::foundDone; },
         [goal7](const Goals &goals) { return goal7(goals)["transactions"].size() == 2; }, "فشل إضافة المبلغ"},
    };
    const struct {
        const char *name;
        test::ScriptedReply lost;
        bool landed;
    } losses[] = {
        {"dropped, made", {.drop = true}, true},
        {"gateway 504, made", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, true},
        {"a proxy's success page, made", {.status = 200, .body = "<html>ok</html>", .contentType = "text/html"}, true},
        {"gateway 504, not made", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, false},
        {"closed unanswered, not made", {.closeUnanswered = true}, false},
    };
    for (const Kind &kind : kinds) {
        for (const auto &loss : losses) {
            SCOPED_TRACE(std::string(kind.name) + ", " + loss.name);
            GoalOnScreen on;
            test::LoopbackServer &server = on.server;
            test::GoalStore &store = on.store;
            test::NoticeCapture &notices = on.notices;
            FinancialGoalsController &controller = *on.screen;
            const auto sent = [&] {
                int n = 0;
                for (const test::RecordedRequest &r : server.requests())
                    n += r.method == kind.method && r.path == kind.path;
                return n;
            };
            const auto reloadedAfterChange = [&] {
                const QList<test::RecordedRequest> requests = server.requests();
                return !requests.isEmpty() && requests.last().method == "GET" && requests.last().path == "/api/goals";
            };

            store.loseNextAnswer(loss.lost, loss.landed);
            EXPECT_FALSE(kind.run(controller));
            EXPECT_EQ(sent(), 1);
            EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            EXPECT_FALSE(notices.has(feedback::Kind::plainSnackbar, "خطأ", QString::fromUtf8(kind.failure)));
            EXPECT_TRUE(reloadedAfterChange());
            EXPECT_EQ(controller.goals().size(), static_cast<qsizetype>(store.list().size())) << "the list is the server's";
            EXPECT_FALSE(controller.isLoading());

            notices.clear();
            if (loss.landed && (std::string(kind.name) == "deposit" || std::string(kind.name) == "add")) {
                // Another device's deposit of 300, or goal of that name, would look the same: the
                // one found is named and counts once its user says it is theirs.
                EXPECT_FALSE(kind.run(controller));
                EXPECT_FALSE(controller.changeNotice()->likeRecord().isEmpty());
                test::run(controller.changeNotice()->settleByHand(Appeared::yes));
                EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "info", "change_taken_as_saved"));
            } else {
                EXPECT_TRUE(kind.run(controller));
                EXPECT_EQ(notices.has(feedback::Kind::lastingNotice, "info", "change_found_saved"), loss.landed);
            }
            EXPECT_EQ(sent(), loss.landed ? 1 : 2);
            EXPECT_TRUE(kind.shows(store.list()));
            EXPECT_FALSE(controller.changes().anyInDoubt());
            EXPECT_EQ(controller.goals().size(), static_cast<qsizetype>(store.list().size()));
        }
    }
}

// What a goal held before a deposit is what the server held when the deposit was sent, never
// the list on screen: a deposit made meanwhile by another device, or the screen's own earlier
// deposit whose reload failed, is never taken for a lost deposit that was not made.
TEST(FinancialGoalsLostAnswerTest, ALostDepositIsJudgedOnWhatTheServerHeldWhenItWasSent)
{
    const struct {
        const char *name;
        std::function<void(FinancialGoalsController &, test::GoalStore &)> meanwhile; // the server's goal grows to 500
    } cases[] = {
        {"another device deposits 300",
         [](FinancialGoalsController &, test::GoalStore &) {
             FinancialGoalsController otherDevice;
             EXPECT_EQ(test::run(otherDevice.addAmountToGoal(7, 300)), ChangeOutcome::done);
         }},
        {"this screen deposited 300 and its reload failed",
         [](FinancialGoalsController &screen, test::GoalStore &store) {
             store.failNextReads(2); // the read before sending, then the reload after it
             EXPECT_EQ(test::run(screen.addAmountToGoal(7, 300)), ChangeOutcome::done);
         }},
    };
    const auto savedIn = [](const QList<FinancialGoalModel> &goals) {
        for (const FinancialGoalModel &goal : goals)
            if (goal.id == 7)
                return goal_math::saved(goal);
        return -1.0;
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        GoalOnScreen on;
        test::GoalStore &store = on.store;
        test::NoticeCapture &notices = on.notices;
        FinancialGoalsController &screen = *on.screen;
        c.meanwhile(screen, store);
        ASSERT_EQ(savedIn(screen.goals()), 200) << "the screen still shows 200";

        store.loseNextAnswer({.drop = true}, false);
        EXPECT_EQ(test::run(screen.addAmountToGoal(7, 300)), ChangeOutcome::unknown);
        notices.clear();
        EXPECT_EQ(test::run(screen.addAmountToGoal(7, 300)), ChangeOutcome::done) << "not made: sent again";
        EXPECT_FALSE(notices.has(feedback::Kind::lastingNotice, "info", "change_found_saved"));
        EXPECT_EQ(savedIn(screen.goals()), 800);
        int deposits = 0;
        for (const kit::Json &goal : store.list())
            if (goal.value("id", 0) == 7)
                deposits = int(goal["transactions"].size());
        EXPECT_EQ(deposits, 3);
    }
}

// The key-value store's token first (when not empty), then the preferences' "token" when set
// at all, then their "access_token"; with none, nothing leaves and the user is asked to sign in.
TEST_F(FinancialGoalsControllerTest, TakesTheTokenInItsOrderAndSendsNothingWithoutOne)
{
    const auto bearer = [this] {
        server.clearRequests();
        test::run(controller.fetchGoals());
        return server.requestCount() ? server.lastRequest().header("Authorization") : QStringLiteral("<nothing sent>");
    };
    env.keyValue().write(QStringLiteral("token"), kit::Json("T-store"));
    env.prefs().setString(QStringLiteral("access_token"), QStringLiteral("T-access"));
    EXPECT_EQ(bearer(), "Bearer T-store");
    env.keyValue().write(QStringLiteral("token"), kit::Json(""));
    EXPECT_EQ(bearer(), "Bearer T-prefs");
    env.prefs().setString(QStringLiteral("token"), QString());
    EXPECT_EQ(bearer(), "<nothing sent>") << "an empty preference is taken as it is";
    env.prefs().remove(QStringLiteral("token"));
    EXPECT_EQ(bearer(), "Bearer T-access");

    env.prefs().remove(QStringLiteral("access_token"));
    notices.clear();
    EXPECT_EQ(bearer(), "<nothing sent>");
    EXPECT_TRUE(controller.hasError());
    EXPECT_TRUE(has("خطأ", "يرجى تسجيل الدخول"));
    EXPECT_FALSE(test::run(controller.addGoal("x", "2026-01-01", "2026-02-01", 10, 0, 0, 0)));
    test::run(controller.addAmountToGoal(7, 10));
    EXPECT_EQ(notices.notices().size(), 3);
    // Update, delete and pause stop without a word.
    EXPECT_FALSE(test::run(controller.updateGoal(7, "2026-02-01", 10)));
    EXPECT_FALSE(test::run(controller.deleteGoal(7)));
    test::run(controller.pauseGoal(7));
    EXPECT_EQ(notices.notices().size(), 3);
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_FALSE(controller.isLoading());
}

// A load that fails keeps the goals it had and shows the connection panel; a reply that is no
// list, or a goal in it that does not read, fails the whole load.
TEST_F(FinancialGoalsControllerTest, AFailedLoadKeepsTheListAndRaisesTheError)
{
    controller.onInit();
    ASSERT_TRUE(test::waitUntil([this] { return !controller.isLoading(); }));
    ASSERT_EQ(controller.goals().size(), 1);
    EXPECT_FALSE(controller.hasError());

    const struct {
        int status;
        QByteArray body;
        bool message;
    } failures[] = {
        {200, "[" + kGoal + R"(,{"id":"8","goal_name":"x"}])", true},
        {200, "{}", true},
        {200, "not json", true},
        {500, "[]", true},
        {204, "", false},
    };
    for (const auto &f : failures) {
        SCOPED_TRACE(f.body.toStdString());
        server.on("GET", "/api/goals", f.status, f.body);
        notices.clear();
        test::LogCapture log;
        test::run(controller.fetchGoals());
        EXPECT_TRUE(controller.hasError());
        EXPECT_EQ(controller.goals().size(), 1);
        EXPECT_EQ(has("خطأ", "فشل تحميل الأهداف المالية"), f.message);
        EXPECT_EQ(log.contains("Error fetching goals: "), f.message);
    }

    server.on("GET", "/api/goals", 200, "[]");
    test::run(controller.fetchGoals());
    EXPECT_FALSE(controller.hasError());
    EXPECT_TRUE(controller.goals().isEmpty());
}

} // namespace
