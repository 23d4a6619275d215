/*
 * Exercises the yearly budget screen: loading a year, the editable grid, and saving it back to the
 * server. The fixture scripts a year with irregular rows, opens the screen and waits until loading
 * ends, so tests start from a settled grid. Edits go into the grid model, saveBudgetAsync checks
 * and sends them, and a successful save reads the year again. The later tests cover repeated
 * saves, a screen left while its save is waiting, and an answer that is lost. For the last of
 * these, a small server model keeps the saved months.
 */
#include "app/modules/budget/controllers/budget_controller.h"
#include "kit/container.h"
#include "support/bookkeeping_fixture.h"
#include "support/doubt_roads.h"
#include "support/held_look_ups.h"
#include "support/served_state.h"

#include <QPointer>
#include <QUrlQuery>
#include <functional>
#include <optional>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// The same path serves both directions: GET reads a year and POST saves one.
const QString kBudget = QStringLiteral("/api/v1/accounting/budget");

// Irregular on purpose: ten months in the first row, fourteen in the second, and account 12 again
// in the third with a single month. The yearly figures are given separately for each row.
const kit::Json kYear = {
    {"success", true},
    {"data",
     {{"year", "2026"},
      {"rows",
       {{{"account_id", 12}, {"name", "Rent"}, {"monthly", {1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500, 1500}}, {"yearly", 15000}},
        {{"account_id", 13}, {"name", "Power"}, {"monthly", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}}, {"yearly", 78}},
        {{"account_id", 12}, {"name", "Rent again"}, {"monthly", {2.675}}, {"yearly", 2.675}}}}}}};

class BudgetControllerTest : public test::BookkeepingFixture
{
protected:
    // The reply is scripted before the route opens, because opening starts the load. Without the
    // wait, a test could edit or save a grid that has not arrived yet.
    BudgetControllerTest()
    {
        server.on("GET", kBudget, 200, json(kYear));
        open("/budget");
        controller = kit::Container::instance().find<BudgetControllerImp>();
        EXPECT_TRUE(waitUntil([this] { return controller->status() != StatusRequest::loading; }));
    }

    // Returns the text as displayed. Columns 1 to 12 are the months, and the total has its own
    // column, kTotalColumn.
    QString cell(int row, int column) const
    {
        return controller->grid()->data(controller->grid()->index(row, column), BudgetGridModel::TextRole).toString();
    }

    test::VirtualTime time; // 1 January 2026
    // Owned by the container and tied to its screen. A test that leaves the screen has to look it
    // up again before using it.
    BudgetControllerImp *controller = nullptr;
};

TEST_F(BudgetControllerTest, OffersElevenYearsAndLoadsTheCurrentOne)
{
    // The list runs five years either side of the clock's year: 2026 - 5 = 2021 and 2026 + 5 =
    // 2031.
    EXPECT_EQ(controller->years().constFirst(), QStringLiteral("2021"));
    EXPECT_EQ(controller->years().constLast(), QStringLiteral("2031"));
    EXPECT_EQ(controller->years().size(), 11);
    EXPECT_EQ(controller->selectedYear(), QStringLiteral("2026"));
    EXPECT_EQ(QUrlQuery(server.lastRequest().query).queryItemValue("year"), QStringLiteral("2026"));
    EXPECT_EQ(controller->status(), StatusRequest::success);

    server.clearRequests();
    // Choosing the year already shown, or an empty one, must not load anything. Events are
    // processed before counting, so that a request sent late would still be seen.
    controller->onYearChanged(QStringLiteral("2026"));
    controller->onYearChanged(QString());
    test::processEvents(50);
    EXPECT_EQ(server.requestCount(), 0);

    // A single account id that is not a number spoils the whole answer. The load counts as a
    // server failure, and the earlier year's rows are dropped rather than left under the new year.
    server.on("GET", kBudget, 200, R"({"success": true, "data": {"rows": [{"account_id": "x"}]}})");
    controller->onYearChanged(QStringLiteral("2025"));
    ASSERT_TRUE(waitUntil([this] { return controller->status() != StatusRequest::loading; }));
    EXPECT_EQ(controller->status(), StatusRequest::serverfailure);
    EXPECT_FALSE(controller->budgetData());
    EXPECT_EQ(controller->grid()->rowCount(), 0);
}

TEST_F(BudgetControllerTest, GridCellsFromRowsOfAnyLengthAndRepeatedAccounts)
{
    ASSERT_EQ(controller->grid()->rowCount(), 3);
    // Row 1 of account 13: fourteen months, only twelve shown.
    EXPECT_EQ(cell(1, 12), QStringLiteral("12.00"));
    EXPECT_EQ(cell(1, BudgetGridModel::kTotalColumn), QStringLiteral("78.00"));
    // Account 12 twice: both rows show the later row's amounts, each its own total.
    EXPECT_EQ(cell(0, 1), QStringLiteral("2.68"));
    // The later row gave one month, so the rest are zero. The 1500 that the first row had for this
    // month is not kept.
    EXPECT_EQ(cell(0, 11), QStringLiteral("0.00"));
    // The double nearest to 2.675 lies slightly below it, so plain two-decimal formatting would
    // print 2.67. The grid has to round the decimal value, which gives 2.68.
    EXPECT_EQ(cell(2, 1), QStringLiteral("2.68"));
    EXPECT_EQ(cell(0, BudgetGridModel::kTotalColumn), QStringLiteral("15000.00"));
    // Months are held by account, so an edit in row 2 also appears in row 0. The text stays as
    // typed, "40" and not "40.00".
    controller->grid()->setCell(2, 2, QStringLiteral("40"));
    EXPECT_EQ(cell(0, 2), QStringLiteral("40"));
    // Editing does not touch the total.
    EXPECT_EQ(cell(2, BudgetGridModel::kTotalColumn), QStringLiteral("2.68"));
}

TEST_F(BudgetControllerTest, SaveRefusesUnreadableCellsAndNeedsTheServersYes)
{
    BudgetGridModel *grid = controller->grid();
    // A decimal comma, letters and hexadecimal are all unreadable here. The cells take the text
    // anyway and are marked through InvalidRole.
    grid->setCell(1, 1, QStringLiteral("1,5"));
    grid->setCell(1, 2, QStringLiteral("abc"));
    grid->setCell(1, 3, QStringLiteral("0x10"));
    EXPECT_TRUE(grid->data(grid->index(1, 1), BudgetGridModel::InvalidRole).toBool());
    EXPECT_TRUE(grid->data(grid->index(1, 3), BudgetGridModel::InvalidRole).toBool());
    server.clearRequests();
    // One unreadable cell is enough to stop the save before any request, as the count of 0 shows.
    test::run(controller->saveBudgetAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "please_enter_valid_amount"));
    EXPECT_EQ(server.requestCount(), 0);

    grid->setCell(1, 1, QString());     // cleared on purpose: saved as null
    // Spaces around the number and Arabic digits are accepted; this cell is sent as 12.0.
    grid->setCell(1, 2, QString::fromUtf8(" ١٢ "));
    grid->setCell(1, 3, QStringLiteral("0"));
    grid->setCell(0, 3, QStringLiteral("99.99"));
    server.on("POST", kBudget, 422, R"({"success": false, "message": "closed year"})");
    test::run(controller->saveBudgetAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "Error", "budget_save_failed"));
    EXPECT_EQ(controller->status(), StatusRequest::validationError);
    // After a refusal the grid keeps exactly what was typed, so the user can correct it and save
    // again.
    EXPECT_EQ(cell(1, 2), QString::fromUtf8(" ١٢ "));
    const kit::Json body = bodyJson(server.lastRequest());
    EXPECT_EQ(body["financial_year"], 2026);
    // The body is keyed by account id, so the two rows of account 12 go out as one entry.
    EXPECT_EQ(kit::jsonKeys(body["budget"]), (QStringList{"12", "13"}));
    EXPECT_EQ(body["budget"]["13"]["month_1"], nullptr);
    EXPECT_EQ(body["budget"]["13"]["month_2"], 12.0);
    // The amount goes out rounded as the grid shows it, 2.68, and not as the 2.675 that was
    // loaded.
    EXPECT_EQ(body["budget"]["12"]["month_1"], 2.68);
    EXPECT_EQ(body["budget"]["12"]["month_3"], 99.99);
    // A month the server never gave is sent as 0, while the cell cleared above is sent as null.
    EXPECT_EQ(body["budget"]["12"]["month_12"], 0.0);

    server.on("POST", kBudget, 200, R"({"success": true})");
    server.on("GET", kBudget, 200, R"({"success": true, "data": {"rows": [{"account_id": 13, "name": "Power", "yearly": 99}]}})");
    server.clearRequests();
    test::run(controller->saveBudgetAsync());
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "Success", "budget_saved_successfully"));
    // One POST and then one GET: the total of 99.00 below comes from the year read again, not from
    // the grid that was sent.
    EXPECT_EQ(server.requestCount(), 2);
    EXPECT_EQ(controller->status(), StatusRequest::success);
    EXPECT_EQ(cell(0, BudgetGridModel::kTotalColumn), QStringLiteral("99.00"));
}

// The grid just saved stays on screen: Save pressed again (the second click of a double click
// lands once the year has been read again) sends nothing; a month edited, or another year shown,
// is a new change and goes out.
TEST_F(BudgetControllerTest, AGridJustSavedSendsNothingMoreUntilAMonthIsEditedOrAnotherYearIsShown)
{
    server.on("POST", kBudget, 200, R"({"success": true})");
    const std::pair<const char *, std::function<void()>> newChanges[] = {
        {"a month edited", [this] { controller->grid()->setCell(0, 2, QStringLiteral("2100")); }},
        {"another year shown", [this] {
             // The other year must be fully loaded before the next save, or the save would meet a
             // grid that is still loading.
             controller->onYearChanged(QStringLiteral("2025"));
             ASSERT_TRUE(waitUntil([this] { return controller->status() == StatusRequest::success; }));
         }},
    };
    // The first save needs a real edit. It brings the grid into the just-saved state that the loop
    // starts from.
    controller->grid()->setCell(0, 1, QStringLiteral("2000"));
    test::run(controller->saveBudgetAsync());
    ASSERT_EQ(requestsTo("POST", kBudget).size(), 1);
    for (const auto &[change, make] : newChanges) {
        SCOPED_TRACE(change);
        // Clears the count on each pass. The save at the end of one pass leaves the grid just
        // saved for the start of the next, so the two changes are tested in a chain.
        server.clearRequests();
        test::run(controller->saveBudgetAsync());
        EXPECT_TRUE(requestsTo("POST", kBudget).isEmpty()) << "the grid just saved went out again";
        make();
        test::run(controller->saveBudgetAsync());
        EXPECT_EQ(requestsTo("POST", kBudget).size(), 1) << "the new change did not go out";
    }
}

// The year the server holds: two accounts of 1500 a month; a save sets the months sent.
class ServedYear : public test::ServedState
{
public:
    // Both accounts start with no months held. The base class keeps this array as the server's
    // state, which the two handlers below read and change.
    explicit ServedYear(test::LoopbackServer &server)
        : ServedState(server, kit::Json::array({{{"account_id", 12}, {"name", "Rent"}, {"monthly", kit::Json::array()}},
                                                {{"account_id", 13}, {"name", "Power"}, {"monthly", kit::Json::array()}}}))
    {
        show(kBudget, [](const kit::Json &held) {
            // Works on a copy: the missing months are filled up to twelve with 1500 for the
            // answer, while the held state stays empty until a save sets it.
            kit::Json rows = held;
            for (kit::Json &row : rows)
                for (int m = static_cast<int>(row["monthly"].size()); m < 12; ++m)
                    row["monthly"].push_back(1500);
            return kit::Json{{"success", true}, {"data", {{"year", "2026"}, {"rows", rows}}}};
        });
        change(QStringLiteral("POST"), kBudget, [](kit::Json &held, const kit::Json &body) {
            for (kit::Json &row : held) {
                // The ids are numbers in the rows but text as keys of the body, hence the
                // conversion. The body must name each held account with month_1 to month_12,
                // because a look-up on a const object cannot add a missing key.
                const kit::Json &months = body["budget"][std::to_string(row["account_id"].get<qint64>())];
                // Replaces the months instead of appending to them, so a second save still leaves
                // twelve.
                row["monthly"] = kit::Json::array();
                for (int m = 1; m <= 12; ++m)
                    row["monthly"].push_back(months["month_" + std::to_string(m)]);
            }
        }, {{"success", true}});
    }
};

// Save pressed, then the budget left while the reachability test before its request runs (a slow
// name server): the year goes out once all the same, without the screen, and the user is told it
// was saved.
TEST_F(BudgetControllerTest, ABudgetLeftWhileItsRequestWaitsGoesOutOnceAndIsTold)
{
    server.on("POST", kBudget, 200, R"({"success": true})");
    controller->grid()->setCell(0, 3, QStringLiteral("99.99"));
    server.clearRequests();
    // Kept in an optional so that the hold can be ended at a chosen moment with reset(), not at
    // the end of the test.
    std::optional<test::HeldLookUps> lookUps(std::in_place);
    // The task runs until it first has to wait, here on the held look-up. The check that it is not
    // ready proves the save is under way but unfinished.
    QCoro::Task<void> saving = controller->saveBudgetAsync();
    ASSERT_FALSE(saving.isReady());
    // A QPointer turns null when its object is destroyed, which shows that the controller has
    // really gone. The fixture's plain pointer dangles from then on and must not be used.
    const QPointer<BudgetControllerImp> leaving(controller);
    router().offAllNamed(QStringLiteral("/home_view"));
    ASSERT_TRUE(waitUntil([&] { return leaving.isNull(); }));
    // Nothing has been sent by the time the controller is gone, so the request seen later went out
    // without it.
    EXPECT_TRUE(requestsTo("POST", kBudget).isEmpty());
    lookUps.reset();
    test::run(std::move(saving));
    // The title is "success" in lower case here, while a save that ends with its screen open gives
    // "Success".
    ASSERT_TRUE(waitUntil([&] { return notices.has(Kind::successSnackbar, "success", "budget_saved_successfully"); }));
    ASSERT_EQ(requestsTo("POST", kBudget).size(), 1);
    EXPECT_EQ(bodyJson(requestsTo("POST", kBudget).constFirst())["budget"]["12"]["month_3"], 99.99);
}

TEST_F(BudgetControllerTest, ASaveWhoseAnswerIsLostIsLookedForBeforeItIsSentAgain)
{
    for (const test::DoubtRoad road : test::kDoubtRoads) {
        for (const test::LostAnswer &lost : test::lostAnswers()) {
            SCOPED_TRACE(std::string(lost.name) + ", " + test::doubtRoadName(road));
            // New server state for each pass, so account 12 starts at 1500 again whatever the pass
            // before has saved. The grid must be loaded again to show it.
            ServedYear books(server);
            test::run(controller->getBudgetData());
            ASSERT_EQ(cell(0, 1), QStringLiteral("1500.00"));
            controller->grid()->setCell(0, 1, QStringLiteral("2000"));

            notices.clear();
            // Decides the fate of the next save: the reply given takes the place of the normal
            // answer, and lost.made says whether the server still carried out the change.
            books.loseNextAnswer(lost.reply, lost.made);
            test::run(controller->saveBudgetAsync());
            EXPECT_TRUE(toldMayHaveBeenSaved());
            // Counts the saves that arrived, not those carried out, so it is 1 even where the
            // change was not made.
            EXPECT_EQ(books.changesReceived(), 1);
            // The grid shows what the server holds.
            EXPECT_EQ(cell(0, 1), lost.made ? QStringLiteral("2000.00") : QStringLiteral("1500.00"));
            if (road != test::DoubtRoad::sameForm) {
                // Leaving by this road ends the old screen, so the controller is looked up again
                // after reopening, and its load has to finish before the grid is edited.
                ASSERT_TRUE(test::leaveScreens(road, controller, [this] { open("/home_view"); }));
                open("/budget");
                controller = kit::Container::instance().find<BudgetControllerImp>();
                ASSERT_TRUE(waitUntil([this] { return controller->status() != StatusRequest::loading; }));
            }

            // The user types the month again where it did not hold, and saves.
            controller->grid()->setCell(0, 1, QStringLiteral("2000"));
            notices.clear();
            test::run(controller->saveBudgetAsync());
            // If the first save was made, the second finds 2000 already on the server and sends
            // nothing, so the count stays at 1. If it was not made, the same edit goes out again
            // and the count becomes 2.
            EXPECT_EQ(books.changesReceived(), lost.made ? 1 : 2);
            EXPECT_EQ(toldFoundSaved(), lost.made);
            // Either way the server ends with 2000 for the first month.
            EXPECT_EQ(books.held()[0]["monthly"][0], 2000.0);
            EXPECT_EQ(cell(0, 1), QStringLiteral("2000.00"));
        }
    }
}

} // namespace
