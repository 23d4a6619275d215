// A save double-clicked with the mouse of the X server, as a person's finger gives it: the
// second press comes while the first press's change is on its way (its answer held by the
// server until both clicks are in), or while the save it started still runs after the answer
// (the transfer's form pauses on its message before it goes). The change reaches the server
// once, and the form ends as after one press.
#include "kit/form_text_field.h"
#include "support/goal_store.h"
#include "support/office_road.h"
#include "support/x_display.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>
#include <ostream>

namespace {

class DoubleClickRoad;

// A form that creates or changes a record, how a user reaches it filled in, and the request its
// save sends.
struct DoubleClickedSave {
    const char *name;
    void (*open)(DoubleClickRoad &road);
    const char *button;
    const char *method;
    const char *path; // the request's path, or its start when it ends in "/"
    // The answer waits until both clicks are in; otherwise it comes at once and the second click
    // lands on the save's own pause after it.
    bool holdTheAnswer;
    int gapMs;
    bool (*ended)(DoubleClickRoad &road); // the save is over
};

void PrintTo(const DoubleClickedSave &save, std::ostream *out) { *out << save.name; }

// Counts the mouse buttons let go on the window: a click's handler has run once its release has
// been handled.
class Releases : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonRelease)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

class DoubleClickRoad : public test::OfficeRoad
{
public:
    using test::OfficeRoad::reach;
    using test::RoadFixture::click;
    using test::RoadFixture::screen;
    using test::RoadFixture::waitForItem;

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb")) {
            if (!test::xvfbInstalled())
                GTEST_SKIP() << "Xvfb is not installed: no road through the X server";
            FAIL() << "no display of its own: " << test::xDisplayProblem().toStdString();
        }
        m_x = std::make_unique<test::XInput>();
        ASSERT_TRUE(m_x->isOpen()) << "the display does not answer";
    }

    QObject *controller() const { return screen() ? screen()->property("controller").value<QObject *>() : nullptr; }
    void setField(const char *field, const QString &text)
    {
        auto *typed = controller() ? controller()->property(field).value<kit::FormTextField *>() : nullptr;
        ASSERT_NE(typed, nullptr) << field;
        typed->setText(text);
    }
    int rows(const char *list) const
    {
        QQuickItem *view = item(QString::fromLatin1(list));
        return view ? view->property("count").toInt() : -1;
    }
    int sent(const DoubleClickedSave &save) const
    {
        const QString path = QString::fromLatin1(save.path);
        int n = 0;
        for (const test::RecordedRequest &r : business.server.requests())
            n += r.method == QLatin1String(save.method) && (path.endsWith(QLatin1Char('/')) ? r.path.startsWith(path) : r.path == path);
        return n;
    }

    // The customer on the detail of the goal "سيارة" (id 7, 12,500 of 50,000 saved), or on its list.
    void reachTheGoal(bool detail)
    {
        test::servePersonal(business);
        goals = std::make_unique<test::GoalStore>(business.server);
        goals->add({{"id", 7},
                    {"goal_name", "سيارة"},
                    {"end_date", "2026-12-31"},
                    {"target_amount", 50000.0},
                    {"status", "active"},
                    {"transactions", kit::Json::array({{{"amount", 12500}}})}});
        signInCustomer();
        setLanguage("ar");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("PersonalLedgerView")));
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("financial_goals")));
        ASSERT_TRUE(reach(QStringLiteral("FinancialGoalsView"), [this] { return rows("goalList") == 1; }));
        if (!detail)
            return;
        ASSERT_TRUE(click(QStringLiteral("goalName")));
        ASSERT_TRUE(reach(QStringLiteral("FinancialGoalDetailView"), [this] { return item(QStringLiteral("depositButton")) != nullptr; }));
    }

    // The manager on the transfers (TR-7, 5,000 from the cash box to the bank, and TR-8).
    void reachTheTransfers()
    {
        test::serveStaffOffice(business);
        test::serveOutsideServices(business);
        const QByteArray saved = kit::dumpJson({{"success", true}});
        business.server.on(QStringLiteral("POST"), QStringLiteral("/api/v1/accounting/transfers"), 200, saved);
        for (const char *transfer : {"7", "8"})
            business.server.on(QStringLiteral("PUT"), QStringLiteral("/api/v1/accounting/transfers/") + QLatin1String(transfer), 200, saved);
        signInStaff(false);
        setLanguage("en");
        launch();
        ASSERT_TRUE(reach(QStringLiteral("EmployeeDashboard")));
        ASSERT_TRUE(useDrawerEntry(QStringLiteral("drawer_transfers")));
        ASSERT_TRUE(reach(QStringLiteral("TransfersView"), [this] { return rows("transferList") == 2; }));
    }

    // Both presses of a double click on `target` once it is at rest where it lies, the second
    // `gapMs` after the first, by the X server's clock.
    void doubleClickThroughX(QQuickItem *target, int gapMs)
    {
        ASSERT_NE(target, nullptr);
        QRectF last;
        QElapsedTimer still;
        still.start();
        ASSERT_TRUE(waitFor([&] {
            const QRectF now = target->mapRectToScene(QRectF(0, 0, target->width(), target->height()));
            if (now != last) {
                last = now;
                still.restart();
            }
            return target->isEnabled() && liesInTheWindow(target) && still.elapsed() >= kAtRestMs;
        })) << qPrintable(target->objectName()) << " is not there to click";
        m_x->doubleClick(target->mapToGlobal(QPointF(target->width() / 2, target->height() / 2)).toPoint(), gapMs);
    }

    std::unique_ptr<test::GoalStore> goals;

private:
    static constexpr int kAtRestMs = 100;
    std::unique_ptr<test::XInput> m_x;
};

class DoubleClickWindowRoadTest : public DoubleClickRoad, public ::testing::WithParamInterface<DoubleClickedSave>
{
};

const DoubleClickedSave kSaves[] = {
    {"goal_deposit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(true));
         ASSERT_NO_FATAL_FAILURE(road.setField("depositAmount", QStringLiteral("10")));
         road.goals->loseNextAnswer({.status = 200, .pieces = {"{", "}"}});
     },
     "depositButton", "POST", "/api/goals/7/add-amount", true, 120,
     [](DoubleClickRoad &road) {
         auto *field = road.controller() ? road.controller()->property("depositAmount").value<kit::FormTextField *>() : nullptr;
         return field && field->text().isEmpty();
     }},
    {"goal_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheGoal(false));
         ASSERT_TRUE(road.click(QStringLiteral("newGoalButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("AddFinancialGoalView")));
         ASSERT_NO_FATAL_FAILURE(road.setField("goalName", QStringLiteral("Laptop")));
         ASSERT_NO_FATAL_FAILURE(road.setField("targetAmount", QStringLiteral("4000")));
         ASSERT_NO_FATAL_FAILURE(road.setField("startDate", QStringLiteral("2026-01-01")));
         ASSERT_NO_FATAL_FAILURE(road.setField("endDate", QStringLiteral("2026-12-31")));
         const QByteArray goal = kit::dumpJson({{"id", 8}, {"goal_name", "Laptop"}, {"end_date", "2026-12-31"}, {"target_amount", 4000.0},
                                                {"status", "active"}, {"transactions", kit::Json::array()}});
         road.goals->loseNextAnswer({.status = 201, .pieces = {goal.left(goal.size() - 1), goal.right(1)}});
     },
     "saveGoalButton", "POST", "/api/goals", true, 120,
     [](DoubleClickRoad &road) {
         return road.screen() && road.screen()->objectName() == QLatin1String("FinancialGoalsView") && road.rows("goalList") >= 2;
     }},
    {"transfer_edit",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTransfers());
         QQuickItem *edit = road.waitForItem(QStringLiteral("editTransfer"));
         ASSERT_NE(edit, nullptr);
         road.click(edit);
         ASSERT_TRUE(road.reach(QStringLiteral("TransferFormView")));
         road.controller()->setProperty("amount", QStringLiteral("5100"));
     },
     "saveTransferButton", "PUT", "/api/v1/accounting/transfers/", false, 250,
     [](DoubleClickRoad &road) { return road.screen() && road.screen()->objectName() == QLatin1String("TransfersView"); }},
    {"transfer_new",
     [](DoubleClickRoad &road) {
         ASSERT_NO_FATAL_FAILURE(road.reachTheTransfers());
         ASSERT_TRUE(road.click(QStringLiteral("addTransferButton")));
         ASSERT_TRUE(road.reach(QStringLiteral("TransferFormView")));
         ASSERT_TRUE(road.waitForItem(QStringLiteral("fromAccountBox")));
         QObject *form = road.controller();
         QMetaObject::invokeMethod(form, "selectFromAccount", Q_ARG(QVariant, 1));
         QMetaObject::invokeMethod(form, "selectToAccount", Q_ARG(QVariant, 2));
         form->setProperty("amount", QStringLiteral("88"));
     },
     "saveTransferButton", "POST", "/api/v1/accounting/transfers", false, 250,
     [](DoubleClickRoad &road) { return road.screen() && road.screen()->objectName() == QLatin1String("TransfersView"); }},
};

TEST_P(DoubleClickWindowRoadTest, ADoubleClickedSaveSendsItsChangeOnce)
{
    const DoubleClickedSave &save = GetParam();
    ASSERT_NO_FATAL_FAILURE(save.open(*this));
    Releases releases;
    window()->installEventFilter(&releases);
    ASSERT_NO_FATAL_FAILURE(doubleClickThroughX(waitForItem(QString::fromLatin1(save.button)), save.gapMs));
    ASSERT_TRUE(waitFor([&] { return releases.count >= 2; })) << "the double click did not reach the window";
    if (save.holdTheAnswer)
        business.server.releasePiece();
    ASSERT_TRUE(waitFor([&] { return save.ended(*this); })) << "the save did not end";
    window()->removeEventFilter(&releases);
    EXPECT_EQ(sent(save), 1) << "one change, sent " << sent(save) << " times";
    expectNoQmlProblems();
}

INSTANTIATE_TEST_SUITE_P(Saves, DoubleClickWindowRoadTest, ::testing::ValuesIn(kSaves),
                         [](const ::testing::TestParamInfo<DoubleClickedSave> &info) { return std::string(info.param.name); });

} // namespace
