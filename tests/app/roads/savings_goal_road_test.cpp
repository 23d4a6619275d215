// A customer's deposit to a savings goal through the real window while the server loses its
// answer: from the ledger through the drawer to the goal, the amount typed and the plus button
// pressed. The server records the deposit and answers with a gateway's 504; the screen says it
// may have been saved (never that it failed), keeps the amount typed and shows the server's
// figures; the second press finds the deposit and sends nothing.
#include "app/core/class/change_record.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/session_service.h"
#include "support/doubt_roads.h"
#include "support/goal_store.h"
#include "support/office_road.h"
#include "support/quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

class SavingsGoalRoadTest : public test::OfficeRoad
{
protected:
    QString amountOf(const char *name) const
    {
        QQuickItem *found = item(QString::fromLatin1(name));
        return found ? found->property("amount").toString() : QString();
    }
    QString fieldText() const
    {
        QQuickItem *field = item(QStringLiteral("depositField"));
        return field ? field->property("text").toString() : QStringLiteral("<no field>");
    }
    int deposits() const
    {
        int n = 0;
        for (const test::RecordedRequest &r : business.server.requests())
            n += r.method == "POST" && r.path == "/api/goals/7/add-amount";
        return n;
    }
    bool shows(const char *key) const { return itemWithText(MyTranslation::tr(QString::fromLatin1(key))) != nullptr; }
};

TEST_F(SavingsGoalRoadTest, ADepositWhoseAnswerIsLostIsToldAsMaybeSavedAndMadeOnce)
{
    test::servePersonal(business);
    test::GoalStore goals(business.server);
    goals.add(test::carGoal());
    signInCustomer();
    setLanguage("ar");
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView"), [this] { return item(QStringLiteral("contactRow_1")) != nullptr; }));

    ASSERT_TRUE(useDrawerEntry(QStringLiteral("financial_goals")));
    ASSERT_TRUE(reach(QStringLiteral("FinancialGoalsView"), [this] {
        return item(QStringLiteral("goalList")) && item(QStringLiteral("goalList"))->property("count").toInt() == 1;
    }));
    ASSERT_TRUE(click(QStringLiteral("goalName")));
    ASSERT_TRUE(reach(QStringLiteral("FinancialGoalDetailView"), [this] { return amountOf("detailSaved") == QLatin1String("12500"); }));

    click(item(QStringLiteral("depositField")));
    type(QStringLiteral("2500"));
    goals.loseNextAnswer({.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"});
    ASSERT_TRUE(click(QStringLiteral("depositButton")));
    ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("changeDoubtText")) != nullptr; })) << "the page keeps word that it may have been saved";
    // The server holds it, so its figures count it; the amount stays typed for the next press.
    ASSERT_TRUE(waitFor([this] { return amountOf("detailSaved") == QLatin1String("15000"); })) << amountOf("detailSaved").toStdString();
    EXPECT_EQ(fieldText(), "2500");
    EXPECT_EQ(itemWithText(QStringLiteral("فشل إضافة المبلغ")), nullptr);
    EXPECT_EQ(deposits(), 1);
    shoot(QStringLiteral("road-goal-deposit-answer-lost"));

    ASSERT_TRUE(click(QStringLiteral("depositButton")));
    // A deposit of 2500 shows; another device could have made it, so nothing is sent and the user
    // says it is theirs: the notice asks that alone.
    ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("thatIsMineButton")) != nullptr; }));
    EXPECT_FALSE(shows("change_still_in_doubt")) << "the question and an older line at once";
    ASSERT_TRUE(click(QStringLiteral("thatIsMineButton")));
    ASSERT_TRUE(waitFor([this] { return shows("change_found_saved"); }))
        << "the second press finds the first; the notice says: "
        << (item(QStringLiteral("changeNoticeMessage")) ? item(QStringLiteral("changeNoticeMessage"))->property("text").toString().toStdString() : "nothing")
        << " / " << (item(QStringLiteral("changeDoubtText")) ? item(QStringLiteral("changeDoubtText"))->property("text").toString().toStdString() : "no doubt")
        << " / deposits sent: " << deposits() << " / screen: " << route().toStdString();
    ASSERT_TRUE(waitFor([this] { return fieldText().isEmpty(); }));
    EXPECT_EQ(amountOf("detailSaved"), "15000");
    EXPECT_EQ(deposits(), 1);
    EXPECT_EQ(goals.list().at(0)["transactions"].size(), 2u);
    shoot(QStringLiteral("road-goal-deposit-found"));
    expectNoQmlProblems();
}

// A new goal sent by an earlier run whose answer was lost, as it left it in the record: the
// application started again tells the customer at once; the entry opens the goals, whose own
// notice shows it; a look names the goal the server holds and the customer says it is theirs.
// Nothing is sent again.
TEST_F(SavingsGoalRoadTest, ANewGoalLeftInDoubtIsSettledFromTheGoalsAfterAStart)
{
    test::servePersonal(business);
    test::GoalStore goals(business.server);
    goals.add({{"id", 7}, {"goal_name", "سيارة"}, {"end_date", "2026-12-31"}, {"target_amount", 50000.0}, {"status", "active"},
               {"transactions", kit::Json::array()}});
    goals.add({{"id", 8}, {"goal_name", "Laptop"}, {"end_date", "2029-12-17"}, {"target_amount", 4000.0}, {"status", "active"},
               {"transactions", kit::Json::array()}});
    signInCustomer();
    setLanguage("en");
    test::leaveInDoubt(QStringLiteral("financialGoals"), QStringLiteral("goals/add"), QStringLiteral("Laptop"),
                       kit::Json{{"judge", "added"}, {"reader", "goals"}, {"params", {{"print", "name"}}},
                                 {"print", ChangeRecord::printHash("Laptop").toStdString()}, {"before", kit::Json::array({7})}});
    launch();
    ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
    ASSERT_TRUE(click(QStringLiteral("changeInDoubtEntry"))) << "the customer is not told at once";
    ASSERT_TRUE(reach(QStringLiteral("FinancialGoalsView")));
    ASSERT_TRUE(waitFor([this] { return item(QStringLiteral("lookAgainButton")) != nullptr; })) << "the goals do not show the goal in doubt";
    EXPECT_TRUE(liesInTheWindow(item(QStringLiteral("lookAgainButton"))));
    ASSERT_TRUE(click(QStringLiteral("lookAgainButton")));
    ASSERT_TRUE(click(QStringLiteral("thatIsMineButton"))) << "the look did not name the goal the server holds";
    ASSERT_TRUE(waitFor([] {
        return ChangeRecord::instance().of(SessionService::signedInOwner()).isEmpty();
    })) << "the goal is still in doubt";
    EXPECT_EQ(goals.list().size(), 2u) << "the goal was sent again";
    expectNoQmlProblems();
}

} // namespace
