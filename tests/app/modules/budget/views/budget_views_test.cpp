// The budget screen on the real window: the grid of the loaded year, a typed cell that
// keeps its text when scrolled away and back, a cell that is not a number blocking the
// save, and the server's yearly figure after a save.
#include "app/modules/budget/controllers/budget_controller.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "support/doubt_roads.h"
#include "support/language_screen_test.h"
#include "support/notice_in_sight.h"
#include "support/quick_items.h"

#include <QQuickWindow>
#include <QUrlQuery>

namespace {

const QString kBudget = QStringLiteral("/api/v1/accounting/budget");

// A year of `rows` accounts; account i plans i * 100 a month, its yearly figure `yearly`.
QByteArray year(int rows, double firstYearly)
{
    kit::Json list = kit::Json::array();
    for (int i = 1; i <= rows; ++i) {
        kit::Json monthly = kit::Json::array();
        for (int m = 0; m < 12; ++m)
            monthly.push_back(i * 100);
        list.push_back({{"account_id", i},
                        {"name", i == 1 ? std::string("مصروف الإيجار") : "Account " + std::to_string(i)},
                        {"monthly", monthly},
                        {"yearly", i == 1 ? firstYearly : i * 1200.0}});
    }
    return kit::dumpJson({{"success", true}, {"data", {{"year", "2026"}, {"rows", list}}}});
}

class BudgetViewsTest : public test::LanguageScreenTest
{
protected:
    BudgetViewsTest() { server.on("GET", kBudget, 200, year(40, 1200)); }

    BudgetControllerImp *controller() const { return kit::Container::instance().find<BudgetControllerImp>(); }
    QQuickItem *table() const { return item(QStringLiteral("gridTable")); }
    // The month input of that cell inside the table's visible area (the table keeps cells
    // scrolled away in a pool, out of sight, for reuse).
    QQuickItem *input(int row, int column) const
    {
        const QRectF shown(QPointF(), table()->size());
        for (QQuickItem *found : items(QStringLiteral("monthInput_%1_%2").arg(row).arg(column))) {
            const QRectF place = found->mapRectToItem(table(), QRectF(QPointF(), found->size()));
            if (shown.intersects(place))
                return found;
        }
        return nullptr;
    }
    // Whether a cell reading `text` shows inside the grid (not scrolled out of it).
    bool shownInGrid(const QString &text) const
    {
        QQuickItem *grid = item(QStringLiteral("budgetGrid"));
        const QRectF shown(QPointF(), grid->size());
        return test::visibleItemWhere(grid, [&](QQuickItem *found) {
                   return found->property("text").toString() == text
                          && shown.contains(found->mapRectToItem(grid, QRectF(QPointF(), found->size())).center());
               }) != nullptr;
    }
    // Scrolls to the far corner (true) or back to the first cell (false).
    void scroll(bool toEnd)
    {
        const qreal x = toEnd ? table()->property("contentWidth").toReal() - table()->width() : 0;
        const qreal y = toEnd ? table()->property("contentHeight").toReal() - table()->height() : 0;
        table()->setProperty("contentX", x);
        table()->setProperty("contentY", y);
        test::processEvents(100);
    }
};

TEST_P(BudgetViewsTest, ACellKeepsItsTextAfterScrollingAwayAndBack)
{
    start(QStringLiteral("/budget"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->status() == StatusRequest::success; }));
    test::processEvents(100);
    ASSERT_NE(input(0, 1), nullptr);
    EXPECT_EQ(input(0, 1)->property("text").toString(), QStringLiteral("100.00"));
    shoot(QStringLiteral("budget"));

    QMetaObject::invokeMethod(input(0, 1), "selectAll");
    typeInto(input(0, 1), QStringLiteral("1234.5"));
    scroll(true);
    EXPECT_EQ(input(0, 1), nullptr) << "the first cell is still on screen; the test scrolls too little";
    EXPECT_TRUE(shownInGrid(QStringLiteral("Account 40"))) << "the last row's account name scrolled away with the months";
    shoot(QStringLiteral("budget-scrolled"));
    scroll(false);
    ASSERT_NE(input(0, 1), nullptr);
    EXPECT_EQ(input(0, 1)->property("text").toString(), QStringLiteral("1234.5"));

    // Letters in a cell mark it and keep the save from going out.
    QMetaObject::invokeMethod(input(1, 2), "selectAll");
    typeInto(input(1, 2), QStringLiteral("1,5"));
    server.clearRequests();
    click(item(QStringLiteral("saveBudgetButton")));
    test::processEvents(100);
    EXPECT_EQ(server.requestCount(), 0);
    shoot(QStringLiteral("budget-invalid-cell"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(BudgetViewsTest, ASavedMonthShowsTheServersYearlyFigure)
{
    server.on("POST", kBudget, 200, R"({"success": true})");
    start(QStringLiteral("/budget"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->status() == StatusRequest::success; }));
    test::processEvents(100);
    QMetaObject::invokeMethod(input(0, 1), "selectAll");
    typeInto(input(0, 1), QStringLiteral("2300"));
    server.on("GET", kBudget, 200, year(40, 3400));
    server.clearRequests();
    click(item(QStringLiteral("saveBudgetButton")));
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(test::waitUntil([this] { return controller()->status() == StatusRequest::success; }));
    test::processEvents(100);
    const QByteArray body = server.requests().constFirst().body;
    EXPECT_TRUE(body.contains(R"("1":{"month_1":2300.0,"month_2":100.0)")) << body.toStdString();
    EXPECT_EQ(controller()->grid()->data(controller()->grid()->index(0, 13), BudgetGridModel::TextRole).toString(),
              QStringLiteral("3400.00"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

TEST_P(BudgetViewsTest, AYearWithoutRowsSaysSo)
{
    server.on("GET", kBudget, 200, year(0, 0));
    start(QStringLiteral("/budget"));
    ASSERT_TRUE(test::waitUntil([this] { return controller() && controller()->status() == StatusRequest::success; }));
    test::processEvents(100);
    ASSERT_NE(item(QStringLiteral("noDataForYear")), nullptr);
    EXPECT_TRUE(item(QStringLiteral("saveBudgetButton"))->isEnabled());
    shoot(QStringLiteral("budget-empty"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

// A year's save an earlier run left in doubt, at 1366 x 768: the notice at its largest (the
// question of a like record, longer than any a budget is asked, and a message below it) lies
// whole in the window, clear of the grid and of the save button.
TEST_P(BudgetViewsTest, ABudgetInDoubtLeavesTheGridAndItsSaveInSight)
{
    env.prefs().setString(QStringLiteral("token"), QStringLiteral("T"));
    test::leaveInDoubt(QStringLiteral("budget"), QStringLiteral("budget/2026"), QStringLiteral("2026"));
    start(QStringLiteral("/budget"));
    app->window()->resize(1366, 768);
    ASSERT_TRUE(test::waitUntil([this] {
        return controller() && controller()->status() == StatusRequest::success && item(QStringLiteral("lookAgainButton"));
    }));
    test::processEvents(100);
    const QStringList faults = test::largestNoticeFaults(item(QStringLiteral("changeDoubtNotice")), app->window()->size(),
                                                         {item(QStringLiteral("budgetGrid")), item(QStringLiteral("yearBox"))},
                                                         item(QStringLiteral("saveBudgetButton")));
    EXPECT_TRUE(faults.isEmpty()) << test::faultLines(faults);
    shoot(QStringLiteral("budget-notice-at-its-largest"));
    EXPECT_TRUE(warnings.isEmpty()) << warningText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, BudgetViewsTest, ::testing::Values("ar", "en"));

} // namespace
