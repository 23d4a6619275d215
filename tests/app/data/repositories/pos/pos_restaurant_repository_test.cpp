// The restaurant repository reads the waiters and tables replies itself.
#include "app/data/repositories/pos/pos_restaurant_repository.h"

#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

// The repository is built without arguments, so it can learn the server's address only from what
// env sets up. That is why server, env and restaurant are declared in this order.
class PosRestaurantRepositoryTest : public ::testing::Test
{
protected:
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    PosRestaurantRepository restaurant;
};

TEST_F(PosRestaurantRepositoryTest, WaitersAndTablesFromAListOrAPage)
{
    // Has to exist before the calls, or the lines they log would be missed.
    test::LogCapture log;
    // This reply reports success by its "status" text and has no "success" flag; the tables reply
    // below does the opposite, and both are accepted. An id may also come as text: "2" is read as
    // the number 2.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/restaurant/waiters"), 200,
              R"({"status":"success","data":[{"id":1,"full_name":"Ali"},{"id":"2","full_name":"Mona"}]})");
    const auto waiters = test::run(restaurant.getWaiters());
    ASSERT_TRUE(waiters.isSuccess());
    ASSERT_EQ(waiters.value().size(), 2);
    EXPECT_EQ(waiters.value()[1].id, 2);
    EXPECT_EQ(waiters.value()[1].fullName, QStringLiteral("Mona"));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.restaurant_repository: 📦 RESTAURANT REPO: getWaiters raw data: ")));
    EXPECT_TRUE(log.contains(QStringLiteral("qalvorin.pos.restaurant_repository: ✅ RESTAURANT REPO: Successfully parsed 2 waiters")));

    // The list sits one level deeper here, inside a page object under "data", and has to be found
    // there as well.
    server.on(QStringLiteral("GET"), QStringLiteral("/api/pos/v1/restaurant/tables"), 200,
              R"({"success":true,"data":{"data":[{"id":4,"name":"T4"}]}})");
    const auto tables = test::run(restaurant.getTables(3));
    ASSERT_TRUE(tables.isSuccess());
    ASSERT_EQ(tables.value().size(), 1);
    EXPECT_EQ(tables.value()[0].name, QStringLiteral("T4"));
    EXPECT_EQ(server.lastRequest().target, QStringLiteral("/api/pos/v1/restaurant/tables?location_id=3"));
}

TEST_F(PosRestaurantRepositoryTest, RefusalsAreFailuresAndReadingErrorsServerExceptions)
{
    // A reply that is refused as a whole gives failure, but a list with an element that cannot be
    // read, the "T2" here, gives serverException. With an error status the outcome follows the
    // status and the body does not matter. HasData tells whether the "data" value was there at
    // all, so an empty list still counts as true.
    struct Case {
        bool tables;
        int status;
        QByteArray reply;
        StatusRequest expected;
        const char *line; // nullptr: only the raw-data line
    } cases[] = {
        {false, 200, R"({"success":true,"data":"Ali"})", StatusRequest::failure,
         "⚠️ RESTAURANT REPO: Unexpected data structure for waiters | Data type: string"},
        {false, 200, R"({"success":false,"data":[]})", StatusRequest::failure, nullptr},
        {true, 200, R"({"success":false,"status":"error","data":[]})", StatusRequest::failure,
         "⚠️ RESTAURANT REPO: getTables response status is not success or data is null | Status: error, Success: false, HasData: true"},
        {true, 200, R"({"success":false})", StatusRequest::failure, "Status: null, Success: false, HasData: false"},
        {true, 200, R"({"success":true,"data":[{"id":1},"T2"]})", StatusRequest::serverException,
         "💥 RESTAURANT REPO: Error parsing tables: "},
        {true, 403, "{}", StatusRequest::forbidden, "❌ RESTAURANT REPO: getTables failed with status: forbidden"},
        {false, 500, "{}", StatusRequest::serverfailure, "❌ RESTAURANT REPO: getWaiters failed with status: serverfailure"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.reply.constData());
        // Made anew for each case, so that a line logged by an earlier one cannot satisfy the
        // check.
        test::LogCapture log;
        const QString path = c.tables ? QStringLiteral("/api/pos/v1/restaurant/tables") : QStringLiteral("/api/pos/v1/restaurant/waiters");
        server.on(QStringLiteral("GET"), path, c.status, c.reply);
        // failure() is read without asking first whether the call succeeded, so a case added here
        // has to be one that fails.
        const StatusRequest status = c.tables ? test::run(restaurant.getTables(1)).failure() : test::run(restaurant.getWaiters()).failure();
        EXPECT_EQ(status, c.expected);
        // Keeps the repository's own lines only; what other parts log during the request must not
        // enter the count.
        const QStringList lines = log.lines().filter(QStringLiteral("qalvorin.pos.restaurant_repository:"));
        if (c.line) {
            EXPECT_TRUE(log.contains(QString::fromUtf8(c.line))) << log.text().toStdString();
        } else {
            // The waiters call logs no warning when the reply says "success": false, while the
            // tables call does for the same refusal. Only the line with the raw data is left.
            ASSERT_EQ(lines.size(), 1);
            EXPECT_TRUE(lines[0].contains(QStringLiteral("raw data")));
        }
    }
}

} // namespace
