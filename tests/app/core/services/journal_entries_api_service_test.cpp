/*
 * Runs the journal entry calls against an HTTP server on the loopback address and checks both
 * ends: what the server received and what result the caller gets. A test scripts a reply for a
 * method and path, runs one call to its end, then reads the JsonResult or the recorded request.
 * The fixture builds the application environment from the server's address, which is how the calls
 * reach it. The timeout test runs on a clock it moves by hand.
 */
#include "app/core/services/journal_entries_api_service.h"
#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

const QString kEntries = QStringLiteral("/api/v1/accounting/journal-entries");

class JournalEntriesApiServiceTest : public ::testing::Test
{
protected:
    // Must stay declared before env: members are built in declaration order, and env needs the
    // server's address when it is built.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
};

TEST_F(JournalEntriesApiServiceTest, MapsStatusesItsOwnWay)
{
    struct Case {
        int status;
        QByteArray body;
        std::optional<StatusRequest> failure;
    };
    // The status decides before the body does: 422 stays a validation error although its body says
    // success. A 2xx status alone is not enough either, since the array [1] under 200 counts as a
    // failure.
    const Case cases[] = {
        {200, R"({"data": []})", std::nullopt},
        {201, R"({"success": true})", std::nullopt},
        {200, "", StatusRequest::failure},
        {200, "[1]", StatusRequest::failure},
        {400, R"({"message": "bad"})", StatusRequest::failure},
        {401, "{}", StatusRequest::unauthorized},
        {403, "{}", StatusRequest::forbidden},
        {404, "{}", StatusRequest::failure},
        {405, "{}", StatusRequest::failure},
        {422, R"({"success": true})", StatusRequest::validationError},
        {500, "{}", StatusRequest::serverfailure},
        {502, "", StatusRequest::serverfailure},
        {503, "{}", StatusRequest::serverfailure},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        server.on("POST", kEntries, c.status, c.body);
        const JsonResult result = test::run(JournalEntriesApiService::create(kit::Json::object()));
        // An ASSERT, because failure() is read next and a result of the other kind must end the
        // test first.
        ASSERT_EQ(result.isFailure(), c.failure.has_value());
        if (c.failure) {
            EXPECT_EQ(result.failure(), *c.failure);
        }
    }
}

TEST_F(JournalEntriesApiServiceTest, SendsItsHeadersQueryAndBody)
{
    server.on("GET", kEntries, 200, R"({"data": []})");
    test::run(JournalEntriesApiService::getList(std::nullopt, 1, 20, QString()));
    test::RecordedRequest request = server.lastRequest();
    EXPECT_EQ(request.query, QStringLiteral("page=1&per_page=20"));
    EXPECT_EQ(request.header("content-type"), QStringLiteral("application/json"));
    EXPECT_EQ(request.header("accept"), QStringLiteral("application/json"));
    EXPECT_FALSE(request.headers.contains(QStringLiteral("authorization")));

    // A token that is stored but empty must count as no token, so that no bare "Bearer" header
    // goes out.
    env.prefs().setString(QStringLiteral("token"), QString());
    test::run(JournalEntriesApiService::getList(QStringLiteral("2025-01-01"), 2, 500, QStringLiteral("2025-12-31")));
    request = server.lastRequest();
    EXPECT_EQ(request.query, QStringLiteral("page=2&per_page=500&from=2025-01-01&to=2025-12-31"));
    EXPECT_FALSE(request.headers.contains(QStringLiteral("authorization")));

    env.prefs().setString(QStringLiteral("token"), QStringLiteral("tok-7"));
    server.on("POST", kEntries, 201, R"({"success": true})");
    const kit::Json body = {{"date", "2025-01-31"}, {"lines", kit::Json::array()}};
    // Starts before the call that carries the token, so a log line written while the request is
    // built would be caught too.
    test::LogCapture log;
    test::run(JournalEntriesApiService::create(body));
    request = server.lastRequest();
    EXPECT_EQ(request.header("authorization"), QStringLiteral("Bearer tok-7"));
    EXPECT_EQ(request.body, QByteArray(R"({"date":"2025-01-31","lines":[]})"));
    EXPECT_FALSE(log.contains(QStringLiteral("tok-7")));
}

TEST_F(JournalEntriesApiServiceTest, SingleEntryFallsBackToTheQueryFormAndUnwrapsLists)
{
    struct Case {
        const char *name;
        int pathStatus;
        QByteArray pathBody;
        int queryStatus;
        QByteArray queryBody;
        std::optional<StatusRequest> failure;
        kit::Json data;
    };
    // In the first case the query route answers 500, so falling back needlessly would turn success
    // into a failure. In the second the list holds ids 1 and 2 although 5 was asked for: the first
    // element is taken, with no match on the id. When both forms fail, the second one's status is
    // reported, here 403 as forbidden.
    const Case cases[] = {
        {"path form answers", 200, R"({"success": true, "data": {"id": 5}})", 500, "", std::nullopt, {{"id", 5}}},
        {"list under data", 404, "", 200, R"({"success": true, "data": [{"id": 1}, {"id": 2}]})", std::nullopt, {{"id", 1}}},
        {"empty list", 404, "", 200, R"({"success": true, "data": []})", StatusRequest::failure, nullptr},
        {"query form fails too", 404, "", 403, "", StatusRequest::forbidden, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        server.on("GET", kEntries + "/5", c.pathStatus, c.pathBody);
        server.on("GET", kEntries, c.queryStatus, c.queryBody);
        const JsonResult result = test::run(JournalEntriesApiService::getById(5));
        ASSERT_EQ(result.isFailure(), c.failure.has_value());
        if (c.failure) {
            EXPECT_EQ(result.failure(), *c.failure);
        } else {
            EXPECT_EQ(result.value()["data"], c.data);
            EXPECT_EQ(result.value()["success"], true);
        }
        if (c.pathStatus == 404) {
            ASSERT_EQ(server.requestCount(), 2);
            EXPECT_EQ(server.lastRequest().query, QStringLiteral("id=5"));
        }
    }
}

TEST_F(JournalEntriesApiServiceTest, GivesUpAfterThirtySecondsOfVirtualTime)
{
    test::VirtualTime time;
    server.on("GET", kEntries, test::ScriptedReply{200, "{}", QStringLiteral("application/json"), 0, true});
    QCoro::Task<JsonResult> request = JournalEntriesApiService::getList(std::nullopt, 1, 20, std::nullopt);
    // The request has to be on its way before the clock moves. Then 29999 ms and 1 ms make up the
    // 30000 ms limit, which is reported as serverException, a value that none of the status codes
    // above maps to.
    ASSERT_TRUE(server.waitForRequests(1));
    time.advance(29999);
    test::processEvents(20);
    time.advance(1);
    const JsonResult result = test::run(std::move(request));
    ASSERT_TRUE(result.isFailure());
    EXPECT_EQ(result.failure(), StatusRequest::serverException);
}

} // namespace
