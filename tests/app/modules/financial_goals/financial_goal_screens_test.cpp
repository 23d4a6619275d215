// What the add form and the goal screen decide before and after the server answers, without
// QML: which forms and deposits are refused, the encouragement of each quarter, where the date
// picker starts, and a goal without an id that cannot be acted on.
#include "app/core/services/dialog_host.h"
#include "app/modules/financial_goals/controllers/add_financial_goal_view_state.h"
#include "app/modules/financial_goals/controllers/financial_goal_detail_view_state.h"
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "kit/preferences_store.h"
#include "support/doubt_roads.h"
#include "support/auth_fixture.h"
#include "support/goal_store.h"
#include "support/test_env.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

class GoalScreensTest : public ::testing::Test
{
protected:
    GoalScreensTest()
    {
        env.prefs().setString(QStringLiteral("token"), QStringLiteral("T"));
        store.add({{"id", 7}, {"goal_name", "حج"}, {"target_amount", "1000"}, {"transactions", {{{"amount", 200}}}}});
        test::run(goals.fetchGoals());
        server.clearRequests();
        notices.clear();
    }

    std::unique_ptr<FinancialGoalDetailViewState> open(const FinancialGoalModel &goal)
    {
        auto detail = std::make_unique<FinancialGoalDetailViewState>(goals, goal);
        detail->start();
        EXPECT_TRUE(test::waitUntil([this] { return !goals.isLoading(); }));
        server.clearRequests();
        return detail;
    }
    // Goal `id` with 200 saved of 1000, added to the server and opened.
    std::unique_ptr<FinancialGoalDetailViewState> openNewGoal(int id)
    {
        store.add({{"id", id}, {"goal_name", "سفر"}, {"target_amount", "1000"}, {"transactions", {{{"amount", 200}}}}});
        test::run(goals.fetchGoals());
        FinancialGoalModel goal;
        for (const FinancialGoalModel &held : goals.goals())
            if (held.id == id)
                goal = held;
        return open(goal);
    }
    // The deposits to goal `id` that reached the server.
    int depositsTo(int id) const
    {
        const QString path = QStringLiteral("/api/goals/%1/add-amount").arg(id);
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.method == "POST" && r.path == path;
        return n;
    }
    // Deposits `typed` and waits for the reload that follows.
    void deposit(FinancialGoalDetailViewState &detail, const QString &typed)
    {
        detail.depositAmount()->setText(typed);
        test::run(detail.depositAsync());
        EXPECT_TRUE(test::waitUntil([this] { return !goals.isLoading(); }));
    }
    std::optional<feedback::Notice> firstNotice() const
    {
        return notices.notices().isEmpty() ? std::nullopt : std::optional(notices.notices().first());
    }

    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::GoalStore store{server};
    test::NoticeCapture notices;
    FinancialGoalsController goals;
};

// The message depends only on the quarter the new progress lies in, shown again when a deposit
// stays in the same one; the amounts then follow the server.
TEST_F(GoalScreensTest, EachDepositShowsTheEncouragementOfTheQuarterItEndsIn)
{
    auto detail = open(goals.goals().first());
    EXPECT_EQ(detail->progressText(), "20%");
    const struct {
        const char *typed;
        const char *progress;
        const char *title;
        const char *message;
    } steps[] = {
        {"100", "30%", "تحفيز", "لقد وصلت 25% من هدفك!"},
        {" 100 ", "40%", "تحفيز", "لقد وصلت 25% من هدفك!"},
        {"150", "55%", "تحفيز", "لقد وصلت 50% من هدفك!"},
        {"200", "75%", "تحفيز", "لقد وصلت 75% من هدفك!"},
        {"250", "100%", "🎉 مبروك!", "لقد أكملت هدفك المالي 100%"},
    };
    for (const auto &step : steps) {
        SCOPED_TRACE(step.typed);
        notices.clear();
        deposit(*detail, QString::fromUtf8(step.typed));
        EXPECT_EQ(detail->progressText(), step.progress);
        // After the server's own word that it took the deposit.
        ASSERT_TRUE(notices.last());
        EXPECT_EQ(notices.last()->title, QString::fromUtf8(step.title));
        EXPECT_EQ(notices.last()->message, QString::fromUtf8(step.message));
        EXPECT_EQ(detail->depositAmount()->text(), "");
    }
    EXPECT_TRUE(detail->reached());
    EXPECT_EQ(notices.last()->tone, feedback::Tone::positive);
    EXPECT_EQ(detail->savedText(), "1000");
    EXPECT_EQ(store.list().at(0)["transactions"].size(), 6u);
}

// A deposit whose answer is lost: the user is told it may have been saved (never that it
// failed), the amount stays typed, the figures are the server's (they count the deposit only
// when the server holds it), and pressing again looks at the goal's saved amount first.
TEST_F(GoalScreensTest, ADepositWhoseAnswerIsLostIsCountedOnceAndNeverToldAsFailed)
{
    const struct {
        const char *name;
        test::ScriptedReply lost;
        bool landed;
    } cases[] = {
        {"gateway 504, landed", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, true},
        {"dropped, landed", {.drop = true}, true},
        {"gateway 504, not landed", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, false},
        {"closed unanswered, not landed", {.closeUnanswered = true}, false},
    };
    int goalId = 1;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto detail = openNewGoal(goalId);
        const auto deposits = [this, goalId] { return depositsTo(goalId); };
        const auto savedOnServer = [this, goalId] {
            for (const kit::Json &g : store.list())
                if (g.value("id", 0) == goalId)
                    return g["transactions"].size();
            return size_t(0);
        };

        store.loseNextAnswer(c.lost, c.landed);
        notices.clear();
        deposit(*detail, QStringLiteral("300"));
        EXPECT_EQ(deposits(), 1);
        EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "warning", "change_may_have_been_saved"));
        EXPECT_TRUE(goals.changeNotice()->inDoubt()) << "the page keeps word of the deposit in doubt";
        EXPECT_FALSE(notices.has(feedback::Kind::plainSnackbar, "خطأ", "فشل إضافة المبلغ"));
        EXPECT_EQ(detail->depositAmount()->text(), "300") << "the amount stays typed";
        ASSERT_TRUE(test::waitUntil([&] { return detail->savedText() == (c.landed ? "500" : "200"); })) << detail->savedText().toStdString();

        notices.clear();
        deposit(*detail, detail->depositAmount()->text());
        if (c.landed) {
            // Found, but another device may have deposited it: named, and the amount stays typed
            // until the user says it is theirs (the page presses its deposit again).
            EXPECT_EQ(goals.changeNotice()->likeRecord(), QStringLiteral("سفر · 300.00"));
            EXPECT_EQ(detail->depositAmount()->text(), "300");
            test::run(goals.changeNotice()->settleByHand(Appeared::yes));
        }
        EXPECT_EQ(deposits(), c.landed ? 1 : 2);
        EXPECT_EQ(savedOnServer(), 2u) << "one deposit recorded";
        EXPECT_EQ(notices.has(feedback::Kind::lastingNotice, "info", "change_found_saved"), c.landed);
        EXPECT_EQ(detail->depositAmount()->text(), "");
        ASSERT_TRUE(test::waitUntil([&] { return detail->savedText() == "500"; })) << detail->savedText().toStdString();
        EXPECT_FALSE(goals.changes().anyInDoubt());
        ++goalId;
    }
}

// A change of the goals whose answer was lost (a deposit, a new goal, an edit, a deletion, a pause),
// pressed again on the same page, on the goals opened again and after the application started
// again: looked for on the server (the goals, the goal's deposits), sent again only when it did not
// land, held once. A new goal or deposit found may be another device's: named, and its user says
// it is theirs (the page or form is pressed again on that word).
TEST_F(GoalScreensTest, AGoalsChangeInDoubtIsLookedForOnEveryRoad)
{
    // The screens open: the goals' page, and the goal's page or the add form.
    struct Open {
        std::unique_ptr<FinancialGoalsController> page;
        std::unique_ptr<FinancialGoalDetailViewState> detail;
        std::unique_ptr<AddFinancialGoalViewState> form;
    };
    enum Screen { list, goalPage, addForm };
    const auto goal7 = [](const kit::Json &goals) -> kit::Json {
        for (const kit::Json &g : goals)
            if (g.value("id", 0) == 7)
                return g;
        return nullptr;
    };
    const struct {
        const char *name;
        Screen screen;
        QString method;
        QString path;
        std::function<void(Open &)> press;
        std::function<bool(const kit::Json &goals)> shows;
        QString named = {}; // the like record a look names, empty for a change known by its own record
        // A form's change: the form opened anew holds what was sent, and is pressed as it stands.
        std::function<bool(Open &)> holdsIt = {};
        std::function<void(Open &)> pressAsItStands = {};
    } changes[] = {
        {"deposit", goalPage, "POST", "/api/goals/7/add-amount",
         [](Open &open) {
             open.detail->depositAmount()->setText(QStringLiteral("300"));
             test::run(open.detail->depositAsync());
         },
         [goal7](const kit::Json &goals) { return goal7(goals)["transactions"].size() == 2; }, QStringLiteral("سفر · 300.00"),
         [](Open &open) { return open.detail->depositAmount()->text() == QLatin1String("300"); },
         [](Open &open) { test::run(open.detail->depositAsync()); }},
        {"new goal", addForm, "POST", "/api/goals",
         [](Open &open) {
             open.form->goalName()->setText(QStringLiteral("بيت"));
             open.form->targetAmount()->setText(QStringLiteral("5000"));
             open.form->startDate()->setText(QStringLiteral("2026-01-01"));
             open.form->endDate()->setText(QStringLiteral("2027-01-01"));
             test::run(open.form->saveAsync());
         },
         [](const kit::Json &goals) { return std::count_if(goals.begin(), goals.end(), [](const kit::Json &g) { return g.value("goal_name", "") == "بيت"; }) == 1; },
         QStringLiteral("بيت · 5000.00 · 2027-01-01"),
         [](Open &open) {
             return open.form->goalName()->text() == QStringLiteral("بيت") && open.form->targetAmount()->text() == QLatin1String("5000")
                 && open.form->startDate()->text() == QLatin1String("2026-01-01") && open.form->endDate()->text() == QLatin1String("2027-01-01");
         },
         [](Open &open) { test::run(open.form->saveAsync()); }},
        {"edit", list, "PUT", "/api/goals/7", [](Open &open) { test::run(open.page->updateGoal(7, "2027-06-30", 1500)); },
         [goal7](const kit::Json &goals) { return goal7(goals).value("target_amount", 0.0) == 1500.0 && goal7(goals).value("end_date", "") == "2027-06-30"; }},
        {"delete", list, "DELETE", "/api/goals/7", [](Open &open) { test::run(open.page->deleteGoal(7)); },
         [goal7](const kit::Json &goals) { return goal7(goals).is_null(); }},
        {"pause", list, "POST", "/api/goals/7/pause", [](Open &open) { test::run(open.page->pauseGoal(7)); },
         [goal7](const kit::Json &goals) { return goal7(goals).value("status", "") == "paused"; }},
    };
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const auto &change : changes) {
            for (const bool landed : {true, false}) {
                SCOPED_TRACE(std::string(change.name) + (landed ? ", landed, " : ", not landed, ") + test::doubtRoadName(road));
                test::GoalStore held(server);
                held.add({{"id", 7}, {"goal_name", "سفر"}, {"target_amount", "1000"}, {"end_date", "2026-12-31"}, {"transactions", {{{"amount", 200}}}}});
                Open open;
                const auto openScreens = [&] {
                    open.page = std::make_unique<FinancialGoalsController>();
                    test::run(open.page->fetchGoals());
                    if (change.screen == goalPage) {
                        open.detail = std::make_unique<FinancialGoalDetailViewState>(*open.page, open.page->goals().at(0));
                        open.detail->start();
                        EXPECT_TRUE(test::waitUntil([&] { return !open.page->isLoading(); }));
                    }
                    if (change.screen == addForm)
                        open.form = std::make_unique<AddFinancialGoalViewState>(*open.page);
                };
                const auto sent = [&] {
                    int n = 0;
                    for (const test::RecordedRequest &r : server.requests())
                        n += r.method == change.method && r.path == change.path;
                    return n;
                };
                openScreens();
                server.clearRequests();
                held.loseNextAnswer({.drop = true}, landed);
                change.press(open);
                ASSERT_TRUE(open.page->changeNotice()->inDoubt());
                ASSERT_TRUE(test::waitUntil([&] { return !open.page->isLoading(); }));
                if (road != test::DoubtRoad::sameForm) {
                    ASSERT_TRUE(test::leaveScreens(road, open.page.get(), [&open] {
                        open.form.reset();
                        open.detail.reset();
                        open.page.reset();
                    }));
                    openScreens();
                    if (change.holdsIt) {
                        EXPECT_TRUE(change.holdsIt(open)) << "the form opened anew does not hold what was sent";
                    }
                }

                notices.clear();
                if (road != test::DoubtRoad::sameForm && change.pressAsItStands)
                    change.pressAsItStands(open);
                else
                    change.press(open);
                if (landed && !change.named.isEmpty()) {
                    EXPECT_EQ(open.page->changeNotice()->likeRecord(), change.named);
                    EXPECT_EQ(sent(), 1);
                    test::run(open.page->changeNotice()->settleByHand(Appeared::yes));
                }
                EXPECT_EQ(sent(), landed ? 1 : 2);
                EXPECT_EQ(notices.has(feedback::Kind::lastingNotice, "info", "change_found_saved"), landed);
                EXPECT_TRUE(change.shows(held.list()));
                EXPECT_FALSE(open.page->changes().anyInDoubt());
                ASSERT_TRUE(test::waitUntil([&] { return !open.page->isLoading(); }));
            }
        }
    }
}

// A deposit corrected after its answer was lost (300, then 350) is another deposit: never "found
// saved"; the 300 is settled first and the 350 recorded once.
TEST_F(GoalScreensTest, ADepositCorrectedAfterALostAnswerIsRecordedOnce)
{
    int goalId = 1;
    for (const bool landed : {true, false}) {
        SCOPED_TRACE(landed ? "landed" : "not landed");
        auto detail = openNewGoal(goalId);
        const auto deposits = [this, goalId] { return depositsTo(goalId); };
        store.loseNextAnswer({.drop = true}, landed);
        deposit(*detail, QStringLiteral("300"));
        ASSERT_EQ(deposits(), 1);

        notices.clear();
        deposit(*detail, QStringLiteral("350"));
        EXPECT_FALSE(notices.has(feedback::Kind::lastingNotice, "info", "change_found_saved"));
        EXPECT_EQ(deposits(), landed ? 1 : 2);
        if (landed) {
            // The 300 found may be another device's: named, it waits for its user's word; "that
            // is mine" settles it and the 350 stays to be sent.
            EXPECT_FALSE(goals.changeNotice()->likeRecord().isEmpty());
            test::run(goals.changeNotice()->settleByHand(Appeared::yes));
            EXPECT_EQ(deposits(), 1);
            EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, "warning", "change_earlier_found_saved"));
            EXPECT_EQ(detail->depositAmount()->text(), "350") << "the corrected amount stays to be sent";
            deposit(*detail, detail->depositAmount()->text());
        }
        EXPECT_EQ(deposits(), 2);
        const QString saved = landed ? QStringLiteral("850") : QStringLiteral("550");
        ASSERT_TRUE(test::waitUntil([&] { return detail->savedText() == saved; })) << detail->savedText().toStdString();
        ++goalId;
    }
}

TEST_F(GoalScreensTest, ADepositThatIsNoPositiveNumberSendsNothing)
{
    auto detail = open(goals.goals().first());
    for (const char *typed : {"0", "-5", "abc", "", "nan", "1,000", "0x10", "1_000", "١٬٠"}) {
        SCOPED_TRACE(typed);
        notices.clear();
        deposit(*detail, QString::fromUtf8(typed));
        ASSERT_TRUE(firstNotice());
        EXPECT_EQ(firstNotice()->message, QStringLiteral("يرجى إدخال مبلغ صالح"));
        EXPECT_EQ(detail->savedText(), "200");
    }
    EXPECT_EQ(server.requestCount(), 0);

    // A goal whose target is 0 takes deposits without a word of encouragement.
    FinancialGoalModel noTarget = goals.goals().first();
    noTarget.targetAmount = QStringLiteral("null");
    store.add({{"id", 8}, {"goal_name", "x"}});
    noTarget.id = 8;
    auto unbounded = open(noTarget);
    notices.clear();
    deposit(*unbounded, QStringLiteral("500"));
    EXPECT_EQ(unbounded->progressText(), "0%");
    EXPECT_EQ(unbounded->remainingText(), "0");
    ASSERT_TRUE(firstNotice());
    EXPECT_EQ(firstNotice()->message, QStringLiteral("تم إضافة المبلغ بنجاح"));
}

// A goal without an id: deposit and pause send nothing and change nothing; edit and delete end
// with their failure.
TEST_F(GoalScreensTest, AGoalWithoutAnIdCannotBeActedOn)
{
    DialogHost host;
    host.mount();
    FinancialGoalModel orphan;
    orphan.goalName = QStringLiteral("بلا رقم");
    orphan.targetAmount = QStringLiteral("100");
    auto detail = open(orphan);
    notices.clear();
    deposit(*detail, QStringLiteral("50"));
    test::run(detail->pauseAsync());
    EXPECT_EQ(detail->savedText(), "0");
    EXPECT_TRUE(notices.notices().isEmpty());

    auto edit = detail->editAsync();
    const int editDialog = host.openDialogs().value(0);
    EXPECT_EQ(host.propertiesOf(editDialog).value("target"), "100.0");
    EXPECT_EQ(host.propertiesOf(editDialog).value("endDate"), "");
    host.reportResult(editDialog, QVariantMap{{"target", "150"}, {"endDate", "2027-01-01"}});
    test::run(std::move(edit));
    auto remove = detail->removeAsync();
    const int question = host.openDialogs().value(0);
    host.reportAction(question, QStringLiteral("confirm"));
    host.reportClosed(question);
    test::run(std::move(remove));

    EXPECT_EQ(server.requestCount(), 0);
    ASSERT_EQ(notices.notices().size(), 2);
    EXPECT_EQ(notices.notices().at(0).message, QStringLiteral("فشل التحديث"));
    EXPECT_EQ(notices.notices().at(1).message, QStringLiteral("فشل حذف الهدف"));
}

// The form is refused, with nothing sent, without a name, a target above 0 or either date.
TEST_F(GoalScreensTest, AFormWithoutItsEssentialsIsRefused)
{
    const struct {
        const char *name;
        const char *target;
        const char *start;
        const char *end;
    } forms[] = {
        {"   ", "100", "2026-01-01", "2026-02-01"}, {"x", "0", "2026-01-01", "2026-02-01"},
        {"x", "-5", "2026-01-01", "2026-02-01"},   {"x", "abc", "2026-01-01", "2026-02-01"},
        {"x", "", "2026-01-01", "2026-02-01"},     {"x", "100", " ", "2026-02-01"},
        {"x", "100", "2026-01-01", ""},
    };
    AddFinancialGoalViewState form(goals);
    for (const auto &f : forms) {
        SCOPED_TRACE(std::string(f.name) + "|" + f.target + "|" + f.start + "|" + f.end);
        form.goalName()->setText(QString::fromUtf8(f.name));
        form.targetAmount()->setText(QString::fromUtf8(f.target));
        form.startDate()->setText(QString::fromUtf8(f.start));
        form.endDate()->setText(QString::fromUtf8(f.end));
        notices.clear();
        EXPECT_FALSE(test::run(form.saveAsync()));
        ASSERT_TRUE(firstNotice());
        EXPECT_EQ(firstNotice()->message, QStringLiteral("يرجى إدخال جميع البيانات الأساسية"));
    }
    // With its essentials (the target in Arabic-Indic digits), a figure that cannot be read is
    // refused, not taken as 0.
    form.goalName()->setText(QStringLiteral("x"));
    form.targetAmount()->setText(QString::fromUtf8("١٠٠٠"));
    form.startDate()->setText(QStringLiteral("2026-01-01"));
    form.endDate()->setText(QStringLiteral("2026-02-01"));
    for (kit::FormTextField *field : {form.monthlySaving(), form.incomeAmount(), form.deductionPercent()}) {
        for (const char *typed : {"abc", "1,000", "0x10"}) {
            SCOPED_TRACE(field->objectName().toStdString() + " <- " + typed);
            field->setText(QString::fromUtf8(typed));
            notices.clear();
            EXPECT_FALSE(test::run(form.saveAsync()));
            ASSERT_TRUE(firstNotice());
            EXPECT_EQ(firstNotice()->message, QStringLiteral("please_enter_valid_amount"));
        }
        field->setText(QString::fromUtf8("٥"));
    }
    EXPECT_EQ(server.requestCount(), 0);
}

TEST(AddFinancialGoalViewStateTest, ThePickerStartsAtTheFieldsDateOrToday)
{
    const QDate today(2026, 12, 15);
    const struct {
        const char *field;
        int year, month, day;
    } cases[] = {
        {"", 2026, 12, 15},          {"2027-03-09", 2027, 3, 9}, {"2027-03", 2027, 3, 15},
        {"2027-x-09", 2027, 12, 15}, {"abc-05-01", 2026, 12, 15}, {"2027", 2026, 12, 15},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        const QVariantMap start = AddFinancialGoalViewState::pickerStart(QString::fromUtf8(c.field), today);
        EXPECT_EQ(start.value("year").toInt(), c.year);
        EXPECT_EQ(start.value("month").toInt(), c.month);
        EXPECT_EQ(start.value("day").toInt(), c.day);
    }
}

// Another device deposits 300 in the goal after this page's deposit of 300 was lost unrecorded:
// the look names it and the amount stays typed; its user says it is not theirs, and their own
// deposit goes out once.
TEST_F(GoalScreensTest, ALikeDepositOfAnotherDeviceIsRefusedByItsUserAndTheirsSentOnce)
{
    auto detail = open(goals.goals().first());
    const auto deposits = [this] {
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.method == "POST" && r.path == "/api/goals/7/add-amount";
        return n;
    };
    store.loseNextAnswer({.drop = true}, false);
    deposit(*detail, QStringLiteral("300"));
    ASSERT_TRUE(goals.changeNotice()->inDoubt());
    {
        const test::AnotherDevice another;
        FinancialGoalsController otherDevice;
        ASSERT_EQ(test::run(otherDevice.addAmountToGoal(7, 300)), ChangeOutcome::done);
    }
    server.clearRequests();

    deposit(*detail, detail->depositAmount()->text());
    EXPECT_EQ(deposits(), 0);
    EXPECT_EQ(goals.changeNotice()->likeRecord(), QStringLiteral("حج · 300.00"));
    EXPECT_EQ(detail->depositAmount()->text(), "300");

    test::run(goals.changeNotice()->settleByHand(Appeared::no));
    EXPECT_TRUE(test::waitUntil([this] { return !goals.isLoading(); }));
    EXPECT_EQ(deposits(), 1);
    EXPECT_EQ(store.list().at(0)["transactions"].size(), 3u) << "200, the other device's 300 and the user's own";
    EXPECT_EQ(detail->depositAmount()->text(), "");
    EXPECT_FALSE(goals.changeNotice()->inDoubt());
    ASSERT_TRUE(test::waitUntil([&] { return detail->savedText() == "800"; })) << detail->savedText().toStdString();
}

} // namespace
