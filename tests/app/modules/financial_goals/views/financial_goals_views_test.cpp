// The savings goals on the real window against a loopback server that keeps its goals, in
// Arabic and English, without a QML warning: a user creates a goal (its dates picked on the
// wheels) and deposits into it; edits, pauses and deletes it. With QALVORIN_SCREENSHOTS set to
// a folder, each state is saved there as a picture.
#include "app/modules/financial_goals/controllers/financial_goals_controller.h"
#include "app/modules/financial_goals/controllers/add_financial_goal_view_state.h"
#include "app/modules/financial_goals/controllers/financial_goal_detail_view_state.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "app/modules/auth/views/theme/app_theme.h"
#include "kit/router.h"
#include "support/contrast.h"
#include "support/goal_store.h"
#include "support/quick_items.h"
#include "support/notice_in_sight.h"
#include "support/screen_fixture.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FinancialGoalsViewTest : public ::testing::TestWithParam<const char *>, protected test::ScreenFixture
{
protected:
    FinancialGoalsViewTest() { env.prefs().setString(QStringLiteral("token"), QStringLiteral("T")); }

    void start()
    {
        ScreenFixture::start(QStringLiteral("/financial-goals"), GetParam(), [this] { return goals() && !goals()->isLoading(); });
        ASSERT_TRUE(goals());
    }
    FinancialGoalsController *goals() { return kit::Container::instance().find<FinancialGoalsController>(); }
    kit::Router *router() { return kit::Container::instance().find<kit::Router>(); }
    template <class T>
    T *screenState()
    {
        return router() && router()->current() ? qobject_cast<T *>(router()->current()->controller.data()) : nullptr;
    }
    QString language() const { return QString::fromLatin1(GetParam()); }
    QString snackbar() const
    {
        QQuickItem *text = item(QStringLiteral("snackbarText"));
        return text ? text->property("text").toString() : QString();
    }
    QString textOf(const QString &name, QQuickItem *under = nullptr) const
    {
        QQuickItem *found = item(name, under);
        return found ? found->property("text").toString() : QStringLiteral("<%1 not shown>").arg(name);
    }
    // A press and release in the middle of the item, as a pointer does.
    void tap(QQuickItem *target)
    {
        ASSERT_TRUE(target);
        const QPointF centre = target->mapToScene(QPointF(target->width() / 2, target->height() / 2));
        QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        test::processEvents(50);
    }
    void type(QQuickItem *field, const QString &text)
    {
        ASSERT_TRUE(field);
        field->forceActiveFocus();
        // Each character as a key press and release carrying its text, as a keyboard sends it.
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(app->window(), &press);
            QCoreApplication::sendEvent(app->window(), &release);
        }
        test::processEvents(20);
    }
    QQuickItem *input(const QString &fieldName) { return item(QStringLiteral("input"), item(fieldName)); }
    // Picks a date on the wheels of the open sheet: rows counted from its first year, month 1
    // and day 1.
    void pickOnWheels(int yearRow, int monthRow, int dayRow)
    {
        ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("yearWheel")) != nullptr; }));
        item(QStringLiteral("yearWheel"))->setProperty("currentIndex", yearRow);
        item(QStringLiteral("monthWheel"))->setProperty("currentIndex", monthRow);
        item(QStringLiteral("dayWheel"))->setProperty("currentIndex", dayRow);
        test::processEvents(50);
    }

    // The date sheet has closed (after its closing transition).
    bool sheetGone()
    {
        return test::waitUntil([this] { return !item(QStringLiteral("yearWheel")); });
    }

    test::GoalStore store{server};
};

// The done-when path: an empty list, the add form filled (dates from the wheels), the goal
// created and shown, then opened and deposited into.
TEST_P(FinancialGoalsViewTest, AUserCreatesAGoalAndDepositsIntoIt)
{
    start();
    EXPECT_TRUE(item(QStringLiteral("goalsEmpty")));
    shoot(QStringLiteral("goals_empty_") + language());

    QMetaObject::invokeMethod(item(QStringLiteral("newGoalButton")), "clicked");
    test::processEvents(100);
    AddFinancialGoalViewState *form = screenState<AddFinancialGoalViewState>();
    ASSERT_TRUE(form);
    type(input(QStringLiteral("goalNameField")), QStringLiteral("Car <b>fund</b>"));
    type(input(QStringLiteral("targetAmountField")), QStringLiteral("1600"));
    type(input(QStringLiteral("incomeAmountField")), QStringLiteral("3000"));

    // The wheels open at today's date; the rows picked are what the field gets.
    const int thisYear = kit::Clock::instance().now().date().year();
    tap(input(QStringLiteral("startDateField")));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("yearWheel")) != nullptr; }));
    EXPECT_EQ(item(QStringLiteral("yearWheel"))->property("currentIndex").toInt(), 0);
    shoot(QStringLiteral("goal_date_wheels_") + language(), 800); // after the wheels' travel
    pickOnWheels(0, 0, 4);
    QMetaObject::invokeMethod(item(QStringLiteral("pickDone")), "clicked");
    ASSERT_TRUE(sheetGone());
    EXPECT_EQ(form->startDate()->text(), QStringLiteral("%1-01-05").arg(thisYear));
    tap(input(QStringLiteral("endDateField")));
    pickOnWheels(1, 1, 30); // the 31st of February is written as chosen
    QMetaObject::invokeMethod(item(QStringLiteral("pickDone")), "clicked");
    ASSERT_TRUE(sheetGone());
    EXPECT_EQ(form->endDate()->text(), QStringLiteral("%1-02-31").arg(thisYear + 1));
    // Opening the picker again starts at the field's date.
    tap(input(QStringLiteral("endDateField")));
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("yearWheel")) != nullptr; }));
    EXPECT_EQ(item(QStringLiteral("yearWheel"))->property("currentIndex").toInt(), 1);
    EXPECT_EQ(item(QStringLiteral("dayWheel"))->property("currentIndex").toInt(), 30);
    // Closing the sheet another way (a tap above it) leaves the field as it was.
    QTest::mouseClick(app->window(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    ASSERT_TRUE(sheetGone());
    EXPECT_EQ(form->endDate()->text(), QStringLiteral("%1-02-31").arg(thisYear + 1));
    shoot(QStringLiteral("goal_add_form_") + language());

    QMetaObject::invokeMethod(item(QStringLiteral("saveGoalButton")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return router()->depth() == 1; }));
    const test::RecordedRequest created = server.lastRequest();
    EXPECT_EQ(created.method + " " + created.path, "POST /api/goals");
    EXPECT_EQ(created.body, QStringLiteral(R"({"goal_name":"Car <b>fund</b>","target_amount":1600.0,"start_date":"%1-01-05",)"
                                           R"("end_date":"%2-02-31","monthly_saving":0.0,"income_amount":3000.0,"deduction_percent":0.0})")
                                .arg(thisYear)
                                .arg(thisYear + 1)
                                .toUtf8());
    EXPECT_EQ(snackbar(), QStringLiteral("تم بنجاح: تم إضافة الهدف المالي بنجاح!"));
    ASSERT_TRUE(item(QStringLiteral("goalList")));
    EXPECT_EQ(textOf(QStringLiteral("goalName")), QStringLiteral("Car <b>fund</b>")) << "a name is shown as plain text";
    EXPECT_EQ(textOf(QStringLiteral("goalAmounts")), "0 / 1600");
    EXPECT_EQ(textOf(QStringLiteral("goalEndDate")), QStringLiteral("%1-02-31").arg(thisYear + 1));
    EXPECT_EQ(textOf(QStringLiteral("goalStatusText")), QStringLiteral("قيد التنفيذ"));
    // No row ever lies under the new-goal button: the list ends above it, at rest and scrolled.
    EXPECT_GE(test::roomAboveButton(item(QStringLiteral("goalList")), item(QStringLiteral("newGoalButton"))), 0);
    shoot(QStringLiteral("goals_list_") + language());

    goals()->openGoal(0);
    test::processEvents(100);
    FinancialGoalDetailViewState *detail = screenState<FinancialGoalDetailViewState>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(test::waitUntil([this] { return !goals()->isLoading(); }));
    type(item(QStringLiteral("depositField")), QStringLiteral("500"));
    QMetaObject::invokeMethod(item(QStringLiteral("depositButton")), "clicked");
    // Once the server has taken it: the amounts and the quarter's encouragement, in place of
    // the server's own word.
    ASSERT_TRUE(test::waitUntil([this] { return snackbar() == QStringLiteral("تحفيز: لقد وصلت 25% من هدفك!"); })) << snackbar().toStdString();
    EXPECT_EQ(textOf(QStringLiteral("detailProgress")), "31%");
    EXPECT_EQ(detail->depositAmount()->text(), "");
    ASSERT_TRUE(test::waitUntil([this] { return !goals()->isLoading(); }));
    EXPECT_EQ(textOf(QStringLiteral("amount"), item(QStringLiteral("detailSaved"))), "500");
    EXPECT_EQ(textOf(QStringLiteral("amount"), item(QStringLiteral("detailRemaining"))), "1100");
    EXPECT_EQ(store.list().at(0)["transactions"].size(), 1u);
    shoot(QStringLiteral("goal_detail_") + language());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// Reaching the target, editing it (the header keeps the opening end date), pausing, and
// deleting back to the list.
TEST_P(FinancialGoalsViewTest, AGoalIsReachedEditedPausedAndDeleted)
{
    start();
    ASSERT_TRUE(test::run(goals()->addGoal(QStringLiteral("عمرة"), "2026-01-01", "2026-06-30", 1000, 0, 0, 0)));
    goals()->openGoal(0);
    test::processEvents(100);
    FinancialGoalDetailViewState *detail = screenState<FinancialGoalDetailViewState>();
    ASSERT_TRUE(detail);
    ASSERT_TRUE(test::waitUntil([this] { return !goals()->isLoading(); }));

    type(item(QStringLiteral("depositField")), QStringLiteral("1200"));
    QMetaObject::invokeMethod(item(QStringLiteral("depositButton")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return snackbar() == QStringLiteral("🎉 مبروك!: لقد أكملت هدفك المالي 100%"); })) << snackbar().toStdString();
    ASSERT_TRUE(test::waitUntil([this] { return !goals()->isLoading(); }));
    EXPECT_TRUE(item(QStringLiteral("goalReachedBanner")));
    EXPECT_FALSE(item(QStringLiteral("depositCard")));
    shoot(QStringLiteral("goal_reached_") + language());

    // The edit dialog proposes the target with ".0" and the end date; a bad target keeps it open.
    QMetaObject::invokeMethod(item(QStringLiteral("editGoal")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("editTargetField")) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("editTargetField")), "1000.0");
    EXPECT_EQ(textOf(QStringLiteral("editEndDateField")), "2026-06-30");
    shoot(QStringLiteral("goal_edit_dialog_") + language());
    item(QStringLiteral("editTargetField"))->setProperty("text", "lots");
    QMetaObject::invokeMethod(item(QStringLiteral("editSave")), "clicked");
    test::processEvents(50);
    EXPECT_EQ(snackbar(), QStringLiteral("تنبيه: يرجى إدخال بيانات صالحة"));
    ASSERT_TRUE(item(QStringLiteral("editTargetField")));
    item(QStringLiteral("editTargetField"))->setProperty("text", "2400");
    item(QStringLiteral("editEndDateField"))->setProperty("text", "2027-01-31");
    QMetaObject::invokeMethod(item(QStringLiteral("editSave")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return snackbar() == QStringLiteral("نجاح: تم تحديث الهدف بنجاح"); }));
    EXPECT_TRUE(test::waitUntil([this] { return !item(QStringLiteral("editTargetField")); }));
    EXPECT_EQ(textOf(QStringLiteral("detailProgress")), "50%");
    EXPECT_FALSE(item(QStringLiteral("goalReachedBanner")));
    EXPECT_EQ(textOf(QStringLiteral("detailDeadline")), "2026-06-30");

    QMetaObject::invokeMethod(item(QStringLiteral("pauseGoal")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return snackbar() == QStringLiteral("نجاح: تم إيقاف الهدف مؤقتًا"); }));
    EXPECT_EQ(store.list().at(0)["status"], "paused");

    // Refusing the question keeps the goal; confirming deletes it and goes back to the list.
    QMetaObject::invokeMethod(item(QStringLiteral("deleteGoal")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("cancelButton")) != nullptr; }));
    shoot(QStringLiteral("goal_delete_question_") + language());
    QMetaObject::invokeMethod(item(QStringLiteral("cancelButton")), "clicked");
    test::processEvents(100);
    EXPECT_EQ(store.list().size(), 1u);
    QMetaObject::invokeMethod(item(QStringLiteral("deleteGoal")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("confirmButton")) != nullptr; }));
    QMetaObject::invokeMethod(item(QStringLiteral("confirmButton")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return router()->depth() == 1 && !goals()->isLoading(); }));
    EXPECT_EQ(snackbar(), QStringLiteral("تم: تم حذف الهدف بنجاح"));
    EXPECT_TRUE(store.list().empty());
    EXPECT_TRUE(item(QStringLiteral("goalsEmpty")));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A failed load shows the connection panel; its retry button loads again.
TEST_P(FinancialGoalsViewTest, AFailedLoadOffersARetry)
{
    server.on("GET", "/api/goals", 500, "{}");
    start();
    EXPECT_TRUE(item(QStringLiteral("goalsError")));
    shoot(QStringLiteral("goals_error_") + language());
    server.on("GET", "/api/goals", 200, R"([{"id":1,"goal_name":"بيت","target_amount":"1600","status":"completed",)"
                                       R"("end_date":"2027","transactions":[{"amount":500},{"amount":"250"},{"amount":"x"}]}])");
    QMetaObject::invokeMethod(item(QStringLiteral("retryButton")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return !goals()->isLoading(); }));
    EXPECT_TRUE(item(QStringLiteral("goalList")));
    EXPECT_EQ(textOf(QStringLiteral("goalAmounts")), "750 / 1600");
    EXPECT_EQ(textOf(QStringLiteral("goalEndDate")), "2027");
    EXPECT_EQ(textOf(QStringLiteral("goalStatusText")), QStringLiteral("مكتمل"));
    shoot(QStringLiteral("goals_completed_") + language());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A goal's figures and status chip read on what they stand on in both themes (WCAG AA, 4.5:1):
// a goal under way and a completed one on the list, then the figures of a goal's page.
TEST_P(FinancialGoalsViewTest, TheFiguresAndChipsReadInBothThemes)
{
    store.add(kit::Json::parse(R"({"id":1,"goal_name":"سيارة","target_amount":"1600","status":"active","end_date":"2027-02-01",
                                   "transactions":[{"amount":400}]})"));
    store.add(kit::Json::parse(R"({"id":2,"goal_name":"بيت","target_amount":"900","status":"completed","end_date":"2026-12-31",
                                   "transactions":[{"amount":900}]})"));
    start();
    ASSERT_TRUE(test::waitUntil([this] { return test::visibleItems(app->window()->contentItem(), QStringLiteral("goalStatus")).size() == 2; }));
    const auto expectReadable = [](const QList<QQuickItem *> &shown, const std::string &where) {
        SCOPED_TRACE(where);
        ASSERT_FALSE(shown.isEmpty());
        const QColor window = AppTheme::instance().current()->pageBackground();
        for (const QQuickItem *text : shown) {
            const double ratio = test::textContrast(text, window);
            EXPECT_GE(ratio, 4.5) << '"' << text->property("text").toString().toStdString() << "\" "
                                  << text->property("color").value<QColor>().name(QColor::HexArgb).toStdString() << " at " << ratio;
        }
    };
    const auto textsOf = [this](std::initializer_list<const char *> names) {
        QList<QQuickItem *> texts;
        for (const char *name : names)
            for (QQuickItem *shown : test::visibleItems(app->window()->contentItem(), QString::fromLatin1(name)))
                texts << (shown->inherits("QQuickText") ? QList<QQuickItem *>{shown} : test::visibleTexts(shown));
        return texts;
    };
    for (const bool dark : {false, true}) {
        const std::string theme = dark ? "dark" : "light";
        AppTheme::instance().setDark(dark);
        test::processEvents(1000); // the page's entrance
        const QList<QQuickItem *> chips = textsOf({"goalStatus"});
        EXPECT_EQ(chips.size(), 4) << "each chip's icon and word";
        expectReadable(chips, theme + " status chips");
        expectReadable(textsOf({"goalAmounts", "goalEndDate"}), theme + " list figures");
        shoot(QStringLiteral("goals_list_%1_%2").arg(QString::fromStdString(theme), language()));

        goals()->openGoal(0);
        ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("detailTarget")) && !goals()->isLoading(); }));
        test::processEvents(300);
        QList<QQuickItem *> figures = textsOf({"detailProgress"});
        for (const char *box : {"detailTarget", "detailSaved", "detailRemaining"})
            figures << item(QStringLiteral("amount"), item(QString::fromLatin1(box)));
        ASSERT_FALSE(figures.contains(nullptr));
        expectReadable(figures, theme + " goal figures");
        shoot(QStringLiteral("goal_detail_%1_%2").arg(QString::fromStdString(theme), language()));
        router()->back();
        ASSERT_TRUE(test::waitUntil([this] { return router()->depth() == 1 && item(QStringLiteral("goalList")); }));
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A deadline the server writes with its time of day reads as a date on the card, in the
// goal's header and in its edit dialog.
TEST_P(FinancialGoalsViewTest, ADeadlineReadsAsADate)
{
    store.add(kit::Json::parse(R"({"id":1,"goal_name":"Hajj","target_amount":"5000","status":"active",
                                   "end_date":"2027-06-30 00:00:00","transactions":[]})"));
    start();
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("goalEndDate")) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("goalEndDate")), "2027-06-30");
    goals()->openGoal(0);
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("detailDeadline")) && !goals()->isLoading(); }));
    EXPECT_EQ(textOf(QStringLiteral("detailDeadline")), "2027-06-30");
    test::processEvents(300);
    shoot(QStringLiteral("goal_deadline_") + language());
    QMetaObject::invokeMethod(item(QStringLiteral("editGoal")), "clicked");
    ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("editEndDateField")) != nullptr; }));
    EXPECT_EQ(textOf(QStringLiteral("editEndDateField")), "2027-06-30");
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A deposit whose answer is lost: the goals are read again while the field keeps the amount
// typed, so the untouched press is the same deposit: nothing goes out when it was made, the very
// same body when it was not; once found or made, the field is empty.
TEST_P(FinancialGoalsViewTest, ADepositInDoubtStaysTypedThroughTheGoalsReload)
{
    start();
    ASSERT_TRUE(test::run(goals()->addGoal(QStringLiteral("عمرة"), "2026-01-01", "2026-06-30", 1000, 0, 0, 0)));
    goals()->openGoal(0);
    test::processEvents(100);
    ASSERT_TRUE(screenState<FinancialGoalDetailViewState>());
    ASSERT_TRUE(test::waitUntil([this] { return !goals()->isLoading(); }));
    const auto deposits = [this] {
        QList<QByteArray> bodies;
        for (const test::RecordedRequest &request : server.requests())
            if (request.method == QLatin1String("POST") && request.path.endsWith(QLatin1String("/add-amount")))
                bodies << request.body;
        return bodies;
    };
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made" : "not made");
        server.clearRequests();
        type(item(QStringLiteral("depositField")), QStringLiteral("300"));
        store.loseNextAnswer({.drop = true}, made);
        QMetaObject::invokeMethod(item(QStringLiteral("depositButton")), "clicked");
        // The goals are read again after the answer was lost.
        ASSERT_TRUE(test::waitUntil([&] {
            const QList<test::RecordedRequest> sent = server.requests();
            return deposits().size() == 1 && sent.last().method == QLatin1String("GET") && !goals()->isLoading();
        }));
        test::processEvents(50);
        EXPECT_EQ(textOf(QStringLiteral("depositField")), QStringLiteral("300"));

        QMetaObject::invokeMethod(item(QStringLiteral("depositButton")), "clicked");
        if (made) {
            // The deposit found may be another device's: named on the notice, the amount stays
            // typed until its user's word.
            ASSERT_TRUE(test::waitUntil([&] {
                const QQuickItem *mine = item(QStringLiteral("thatIsMineButton"));
                return mine && mine->isVisible() && mine->isEnabled();
            }));
            EXPECT_EQ(textOf(QStringLiteral("depositField")), QStringLiteral("300"));
            // At 1366 x 768 the notice at its largest leaves the deposit and its button in sight.
            app->window()->resize(1366, 768);
            test::processEvents(100);
            const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                                                 {item(QStringLiteral("depositField"))}, item(QStringLiteral("depositButton")));
            EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
            shoot(QStringLiteral("goal_deposit_notice_at_its_largest_") + language());
            QMetaObject::invokeMethod(item(QStringLiteral("thatIsMineButton")), "clicked");
        }
        ASSERT_TRUE(test::waitUntil([&] { return !goals()->changes().anyInDoubt() && !goals()->isLoading(); }));
        ASSERT_TRUE(test::waitUntil([&] { return textOf(QStringLiteral("depositField")).isEmpty(); })) << textOf(QStringLiteral("depositField")).toStdString();
        const QList<QByteArray> bodies = deposits();
        ASSERT_EQ(bodies.size(), made ? 1 : 2);
        if (!made) {
            EXPECT_EQ(bodies.at(1), bodies.at(0));
        }
    }
    EXPECT_EQ(store.list().at(0)["transactions"].size(), 2u) << "each deposit made once";
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

// A new goal whose answer is lost: the form stays as filled with the notice below it, and the
// untouched press looks first. Made, the goal found may be another device's: named on the form's
// notice, and "that is mine" saves the form again, which finds it and goes back to the list; not
// made, the same goal goes out once more.
TEST_P(FinancialGoalsViewTest, ANewGoalInDoubtIsSettledOnItsForm)
{
    start();
    const auto creates = [this] {
        int n = 0;
        for (const test::RecordedRequest &request : server.requests())
            n += request.method == QLatin1String("POST") && request.path == QLatin1String("/api/goals");
        return n;
    };
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made" : "not made");
        server.clearRequests();
        QMetaObject::invokeMethod(item(QStringLiteral("newGoalButton")), "clicked");
        ASSERT_TRUE(test::waitUntil([this] { return screenState<AddFinancialGoalViewState>() != nullptr; }));
        AddFinancialGoalViewState *form = screenState<AddFinancialGoalViewState>();
        const QString name = made ? QStringLiteral("Hajj") : QStringLiteral("Umrah");
        type(input(QStringLiteral("goalNameField")), name);
        type(input(QStringLiteral("targetAmountField")), QStringLiteral("5000"));
        form->startDate()->setText(QStringLiteral("2026-01-01"));
        form->endDate()->setText(QStringLiteral("2027-01-01"));
        store.loseNextAnswer({.drop = true}, made);
        QMetaObject::invokeMethod(item(QStringLiteral("saveGoalButton")), "clicked");
        ASSERT_TRUE(test::waitUntil([this] { return goals()->changeNotice()->inDoubt() && !goals()->isLoading(); }));
        EXPECT_EQ(screenState<AddFinancialGoalViewState>(), form) << "the form stays as filled";
        ASSERT_TRUE(test::waitUntil([this] { return item(QStringLiteral("changeDoubtText")) != nullptr; }));

        QMetaObject::invokeMethod(item(QStringLiteral("saveGoalButton")), "clicked");
        if (made) {
            ASSERT_TRUE(test::waitUntil([&] {
                const QQuickItem *mine = item(QStringLiteral("thatIsMineButton"));
                return mine && mine->isVisible() && mine->isEnabled();
            }));
            EXPECT_EQ(goals()->changeNotice()->likeRecord(), name + QStringLiteral(" · 5000.00 · 2027-01-01"));
            shoot(QStringLiteral("goal_add_in_doubt_") + language());
            // At 1366 x 768 the notice at its largest leaves the form and its save button in sight.
            app->window()->resize(1366, 768);
            test::processEvents(100);
            const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                                                 {input(QStringLiteral("goalNameField")), input(QStringLiteral("targetAmountField"))},
                                                                 item(QStringLiteral("saveGoalButton")));
            EXPECT_TRUE(faults.isEmpty()) << "at its largest:\n" << test::faultLines(faults);
            shoot(QStringLiteral("goal_add_notice_at_its_largest_") + language());
            QMetaObject::invokeMethod(item(QStringLiteral("thatIsMineButton")), "clicked");
        }
        ASSERT_TRUE(test::waitUntil([this] { return router()->depth() == 1 && !goals()->isLoading(); }));
        EXPECT_EQ(creates(), made ? 1 : 2);
        EXPECT_FALSE(goals()->changes().anyInDoubt());
        int named = 0;
        for (const kit::Json &goal : store.list())
            named += goal.value("goal_name", "") == name.toStdString();
        EXPECT_EQ(named, 1);
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, FinancialGoalsViewTest, ::testing::Values("ar", "en"));

} // namespace
