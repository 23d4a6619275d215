/*
 * Runs the restaurant controller against a scripted HTTP server and checks when the chosen table,
 * the chosen waiter and the loaded table list survive a change of location, a failed load or a
 * visibility switch. The fixture starts the engine before each test body, so replies scripted
 * inside a test affect only the loads that follow. Tables and waiters are picked by row in the
 * list loaded at that moment, which makes the order of scripting, moving and selecting matter.
 */
#include "app/modules/pos/sale/controllers/pos_controller.h"
#include "app/modules/pos/sale/controllers/pos_restaurant_controller.h"
#include "support/pos_fixture.h"

#include <gtest/gtest.h>

namespace {

class PosRestaurantControllerTest : public test::PosFixture
{
protected:
    PosRestaurantControllerTest()
    {
        serveOpenRegister();
        startEngine();
    }

    // Answers with the given tables only when the query is exactly the expected location_id;
    // another query gets an empty list. A load for the wrong location therefore shows up as a
    // missing table instead of passing by accident.
    void serveTables(qint64 location, const kit::Json &tables)
    {
        server.on("GET", "/api/pos/v1/restaurant/tables", [location, tables](const test::RecordedRequest &request) {
            test::ScriptedReply reply;
            const bool asked = request.query == QStringLiteral("location_id=%1").arg(location);
            reply.body = kit::dumpJson(envelope(asked ? tables : kit::Json::array()));
            return reply;
        });
    }
    // Changes the location and returns once the reload it triggers has settled. An ASSERT failing
    // in here leaves only this helper, so the calling test still runs on.
    void moveTo(qint64 location)
    {
        // Counted before the change so that the wait below needs a new waiter request; requests
        // from engine start or an earlier move would otherwise satisfy it at once.
        const int before = int(requestsTo("GET", "/restaurant/waiters").size());
        context->changeLocation(location);
        ASSERT_TRUE(waitUntil([this, before] { return requestsTo("GET", "/restaurant/waiters").size() > before; }));
        // The waiter chosen before comes back with the reply, not with the request.
        ASSERT_TRUE(waitUntil([this] { return restaurant->waitersStatus() != StatusRequest::loading; }));
        test::processEvents(20);
    }
};

TEST_F(PosRestaurantControllerTest, AnotherLocationKeepsTheTableOnlyWhenItIsAmongItsTables)
{
    restaurant->selectTableAt(0); // T4 of location 1
    restaurant->selectWaiterAt(0);

    serveTables(2, {{{"id", 4}, {"name", "T4"}}, {{"id", 6}, {"name", "T6"}}});
    moveTo(2);
    EXPECT_EQ(requestsTo("GET", "/restaurant/tables").last().query, "location_id=2");
    EXPECT_EQ(restaurant->selectedTableName(), "T4") << "table 4 serves location 2 too";

    serveTables(3, {{{"id", 8}, {"name", "T8"}}});
    moveTo(3);
    EXPECT_FALSE(restaurant->hasSelectedTable()) << "a sale must not carry a table of another location";
    EXPECT_EQ(restaurant->selectedWaiterName(), "Omar") << "waiters serve every location";
    EXPECT_EQ(restaurant->tables().size(), 1);

    // T8 is selected first so that the failed load for location 4 has a selection to drop.
    restaurant->selectTableAt(0);
    answer("GET", "/restaurant/tables", {}, 500);
    moveTo(4);
    EXPECT_FALSE(restaurant->hasSelectedTable()) << "the new location's tables are unknown";
    EXPECT_EQ(restaurant->tablesStatus(), StatusRequest::serverfailure);
    EXPECT_EQ(restaurant->tables().size(), 1) << "a failed load keeps the list it had";
}

TEST_F(PosRestaurantControllerTest, SwitchesOffClearOrSkipTheLoads)
{
    restaurant->selectTableAt(1);
    answer("GET", "/restaurant/tables", {}, 500);
    test::run(restaurant->loadTables());
    EXPECT_EQ(restaurant->selectedTableName(), "T5") << "a failed refresh keeps the selection";
    EXPECT_EQ(restaurant->tables().size(), 2);

    answer("PUT", "/settings", {{"data", {{"visibility", {{"show_products", true}}}}}});
    ASSERT_EQ(test::run(context->updatePosVisibilitySettings(std::nullopt, false, false)), setting_change::Next::apply);
    server.clearRequests();
    // Two tables and the selected T5 survived the failed refresh above, so the empty list and
    // missing selection below show that they were cleared, not that they were never there.
    test::run(restaurant->loadData());
    EXPECT_TRUE(server.requests().isEmpty()) << "with both switches off nothing is asked";
    EXPECT_TRUE(restaurant->tables().isEmpty());
    EXPECT_FALSE(restaurant->hasSelectedTable());
    EXPECT_EQ(restaurant->tablesStatus(), StatusRequest::success);
    EXPECT_EQ(restaurant->waitersStatus(), StatusRequest::success);

    // At location 0 the table load is skipped and leaves everything as it was.
    answer("GET", "/settings", {{"data", {{"visibility", {{"show_tables", true}}}}}});
    // The tables switch is turned on again so that location 0 is the one reason left for skipping
    // the load.
    test::run(context->loadPosVisibilitySettings());
    context->changeLocation(0);
    server.clearRequests();
    EXPECT_FALSE(test::run(restaurant->loadTables()));
    EXPECT_TRUE(requestsTo("GET", "/restaurant/tables").isEmpty());
}

} // namespace
