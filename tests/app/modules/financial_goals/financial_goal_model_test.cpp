// Reading the server's goals strictly, and the arithmetic both goal screens show.
#include "app/data/models/financial_goals/financial_goal_model.h"

#include <gtest/gtest.h>

namespace {

// Turns JSON text into a goal and records a test failure at either step, parsing or reading.
// EXPECT is used because gtest's ASSERT macros need a void function, so a failed read returns a
// default goal and the caller runs on.
FinancialGoalModel goalFrom(const char *json)
{
    const std::optional<kit::Json> parsed = kit::parseJson(QByteArray(json));
    EXPECT_TRUE(parsed.has_value()) << json;
    // The check on parsed avoids dereferencing an empty optional: text that does not parse fails
    // here as an unreadable goal too.
    std::optional<FinancialGoalModel> goal = parsed ? FinancialGoalModel::fromJson(*parsed) : std::nullopt;
    EXPECT_TRUE(goal.has_value()) << json;
    return goal.value_or(FinancialGoalModel{});
}

TEST(FinancialGoalModelTest, ReadsWhatTheServerSendsAndDefaultsWhatItLeavesOut)
{
    const FinancialGoalModel goal = goalFrom(R"({"id":3,"goal_name":"سيارة","end_date":"2027-01-31T00:00:00Z",
        "target_amount":5000.0,"status":"paused","start_date":"2026-01-01","monthly_saving":100,
        "transactions":[{"id":9,"goal_id":3,"amount":"250","date":"2026-02-01","type":"deposit","note":null},
                        {"amount":125.5}]})");
    EXPECT_EQ(goal.id, 3);
    EXPECT_EQ(goal.goalName, QStringLiteral("سيارة"));
    EXPECT_EQ(goal.endDate, "2027-01-31T00:00:00Z");
    // Amounts are held as text. A JSON number keeps its fraction, so 5000.0 reads "5000.0", while
    // the string "250" is taken as it stands.
    EXPECT_EQ(goal.targetAmount, "5000.0");
    EXPECT_EQ(goal.status, "paused");
    // ASSERT stops the test here, since the indexing below needs both entries.
    ASSERT_EQ(goal.transactions.size(), 2);
    EXPECT_EQ(goal.transactions[0].goalId, 3);
    EXPECT_EQ(goal.transactions[0].amount, "250");
    EXPECT_EQ(goal.transactions[0].type, "deposit");
    EXPECT_FALSE(goal.transactions[0].note.has_value());
    EXPECT_EQ(goal.transactions[1].amount, "125.5");
    EXPECT_FALSE(goal.transactions[1].id.has_value());

    const FinancialGoalModel bare = goalFrom("{}");
    EXPECT_FALSE(bare.id.has_value());
    EXPECT_EQ(bare.goalName, "");
    EXPECT_FALSE(bare.endDate.has_value());
    // A missing target becomes the text "null", just as an explicit null does, and the arithmetic
    // then counts it as 0.
    EXPECT_EQ(bare.targetAmount, "null");
    EXPECT_EQ(bare.status, "active");
    EXPECT_TRUE(bare.transactions.isEmpty());
    EXPECT_EQ(goalFrom(R"({"target_amount":null,"status":null})").targetAmount, "null");
    EXPECT_EQ(goalFrom(R"({"target_amount":null,"status":null})").status, "active");
}

TEST(FinancialGoalModelTest, AKeyOfAnotherTypeMakesTheGoalUnreadable)
{
    // Each text is valid JSON with a wrong type somewhere, so the refusal comes from fromJson. One
    // bad transaction refuses the whole goal, not just that entry.
    for (const char *json : {R"({"id":"3"})", R"({"id":3.5})", R"({"goal_name":12})", R"({"end_date":20270131})",
                             R"({"status":true})", R"({"transactions":{}})", R"({"transactions":[1]})",
                             R"({"transactions":[{"amount":5,"goal_id":"3"}]})", R"({"transactions":[{"date":1}]})", "[]"}) {
        SCOPED_TRACE(json);
        EXPECT_FALSE(FinancialGoalModel::fromJson(*kit::parseJson(QByteArray(json))).has_value());
    }
}

TEST(FinancialGoalModelTest, SavedProgressAndRemainingFollowTheDeposits)
{
    // Rounding happens only on display. In the last row 249.5 saved of 1000 shows as 250, with
    // 750.5 remaining shown as 751, so the two shown figures need not add up to the target.
    const struct {
        const char *json;
        const char *saved;
        const char *target;
        const char *percent;
        const char *remaining;
        // Either the status or the savings can complete a goal: 300 of 1000 counts when marked
        // completed, 1200 of 1000 counts unmarked, but 100 saved against a target of 0 or -50 does
        // not.
        bool completed;
    } cases[] = {
        // Numbers and numeric text count alike; what does not read counts 0.
        {R"({"target_amount":"1600","transactions":[{"amount":500},{"amount":"250"},{"amount":"x"}]})", "750", "1600", "47%", "850", false},
        {R"({"target_amount":1000,"transactions":[{"amount":" 600 ","type":"withdrawal"},{"amount":600}]})", "1200", "1000", "100%", "0", true},
        {R"({"target_amount":1000})", "0", "1000", "0%", "1000", false},
        {R"({"transactions":[{"amount":100}]})", "100", "0", "0%", "0", false},
        {R"({"target_amount":"abc","transactions":[{"amount":100}]})", "100", "0", "0%", "0", false},
        {R"({"target_amount":-50,"transactions":[{"amount":100}]})", "100", "-50", "0%", "0", false},
        {R"({"target_amount":1000,"status":"completed","transactions":[{"amount":300}]})", "300", "1000", "30%", "700", true},
        {R"({"target_amount":"1e3","transactions":[{"amount":null},{"amount":"nan"},{"amount":249.5}]})", "250", "1000", "25%", "751", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.json);
        const FinancialGoalModel goal = goalFrom(c.json);
        const double saved = goal_math::saved(goal);
        const double target = goal_math::target(goal);
        EXPECT_EQ(goal_math::wholeAmount(saved), c.saved);
        EXPECT_EQ(goal_math::wholeAmount(target), c.target);
        // 750 of 1600 is 46.875%, shown as 47%. Progress stops at 100%, and a target of 0 or below
        // gives 0%.
        EXPECT_EQ(goal_math::percent(goal_math::progress(saved, target)), c.percent);
        // The target comes first here but second in progress; both are doubles, so a swap would
        // still compile. The result never drops below 0.
        EXPECT_EQ(goal_math::wholeAmount(goal_math::remaining(target, saved)), c.remaining);
        EXPECT_EQ(goal_math::isCompleted(goal), c.completed);
    }
}

} // namespace
