/*
 * Sends requests through BaseApiService to a scripted loopback server and checks both sides of the
 * exchange: what the server received, and which JsonResult or log line came out. The fixture
 * points the application environment at the server, so each test scripts a path, runs the call to
 * its end with test::run and then looks at the result. The token comes from the preferences in
 * that environment, and the last server error message is read through a static call after the
 * request has finished. The deadline test replaces real waiting with virtual time.
 */
#include "kit/preferences_store.h"
#include "services/api/base_api_service.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

class BaseApiServiceTest : public ::testing::Test
{
protected:
    // Declared before env because env's initialiser calls server.baseUrl(), and members are
    // initialised in the order of their declaration.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
};

struct StatusCase {
    const char *name;
    int status;
    QByteArray body;
    QString contentType;
    std::optional<StatusRequest> failure; // nullopt: success side
};

TEST_F(BaseApiServiceTest, RepliesMapToResultsByStatus)
{
    // A JSON object in the body decides more than the status does: 400 and 422 land on the success
    // side when they carry one, so that callers can read the message. Without an object 422
    // becomes validationError and 400 plain failure. A 200 whose body is an array or HTML is a
    // failure too.
    const StatusCase cases[] = {
        {"200 object", 200, R"({"status":"success","data":[1,2]})", "application/json", std::nullopt},
        {"201 empty object", 201, "{}", "application/json", std::nullopt},
        {"200 array", 200, "[1,2]", "application/json", StatusRequest::failure},
        {"200 html", 200, "<html></html>", "text/html", StatusRequest::failure},
        {"422 object", 422, R"({"message":"invalid"})", "application/json", std::nullopt},
        {"400 object", 400, R"({"msg":"bad"})", "application/json", std::nullopt},
        {"422 html", 422, "<html>oops</html>", "text/html", StatusRequest::validationError},
        {"400 html", 400, "<html>oops</html>", "text/html", StatusRequest::failure},
        {"401", 401, R"({"message":"Unauthenticated."})", "application/json", StatusRequest::failure},
        {"403", 403, "{}", "application/json", StatusRequest::forbidden},
        {"404", 404, "missing", "text/plain", StatusRequest::failure},
        {"500", 500, "boom", "text/plain", StatusRequest::serverfailure},
        {"418", 418, "{}", "application/json", StatusRequest::failure},
        // Refused when parsed, so neither copied nor written out.
        {"200 nested 100,000 deep", 200, "{\"data\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}", "application/json",
         StatusRequest::failure},
        {"422 nested 100,000 deep", 422, "{\"message\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}", "application/json",
         StatusRequest::validationError},
    };
    for (const StatusCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row scripts the same path again, so the request that follows must meet this row's
        // reply and not the one before.
        server.on("GET", "/api/pos/v1/x", test::ScriptedReply{c.status, c.body, c.contentType});
        const JsonResult result = test::run(BaseApiService::getData("/api/pos/v1/x"));
        if (c.failure) {
            // Stops here on a success, since failure() is meaningful only on the failure side.
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), *c.failure);
        } else {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value(), *kit::parseJson(c.body));
        }
    }
}

TEST_F(BaseApiServiceTest, ServerErrorsSetTheLastServerErrorMessage)
{
    server.on("POST", "/api/pos/v1/sales", 502, R"({"message":"Stock is not enough"})");
    EXPECT_EQ(test::run(BaseApiService::postData("/api/pos/v1/sales", kit::Json::object())).failure(), StatusRequest::serverfailure);
    EXPECT_EQ(BaseApiService::lastServerErrorMessage(), "Stock is not enough");

    // A body that is not JSON is kept whole as the message, while the 502 above gave only its
    // "message" field.
    server.on("PUT", "/api/pos/v1/sales/1", test::ScriptedReply{503, "Service Unavailable", "text/plain"});
    test::run(BaseApiService::putData("/api/pos/v1/sales/1", kit::Json::object()));
    EXPECT_EQ(BaseApiService::lastServerErrorMessage(), "Service Unavailable");

    // Other failures leave it alone.
    server.on("DELETE", "/api/pos/v1/sales/1", 404, "{}");
    test::run(BaseApiService::deleteData("/api/pos/v1/sales/1"));
    EXPECT_EQ(BaseApiService::lastServerErrorMessage(), "Service Unavailable");
}

TEST_F(BaseApiServiceTest, RequestCarriesJsonHeadersBodyAndTrimmedToken)
{
    env.prefs().setString("token", "  abc123  ");
    server.on("POST", "/api/pos/v1/sales", 201, R"({"success":true})");
    // The keys are given as b, then a, and must arrive in that order: the body keeps insertion
    // order and is not sorted.
    test::run(BaseApiService::postData("/api/pos/v1/sales", kit::Json{{"b", 2}, {"a", 1.5}}));
    const test::RecordedRequest r = server.lastRequest();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.header("Authorization"), "Bearer abc123");
    EXPECT_EQ(r.header("Content-Type"), "application/json");
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("X-Requested-With"), "XMLHttpRequest");
    EXPECT_EQ(r.body, R"({"b":2,"a":1.5})");
}

TEST_F(BaseApiServiceTest, TokenFallsBackToAccessTokenAndBlankTokensAreNotSent)
{
    // nullopt leaves the preference absent, while an empty string stores an empty value. The first
    // row shows that an empty token still lets access_token take over.
    struct Case {
        const char *name;
        std::optional<QString> token, accessToken;
        QString expected;
    } cases[] = {
        {"access_token fallback", QString(""), QString("phone-token"), "Bearer phone-token"},
        {"only access_token", std::nullopt, QString("phone-token"), "Bearer phone-token"},
        {"spaces only", QString("   "), std::nullopt, ""},
        {"none", std::nullopt, std::nullopt, ""},
    };
    server.on("GET", "/x", 200, "{}");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both keys are cleared because the preferences last through the whole loop. Otherwise the
        // "spaces only" row would still find the phone-token stored by the row before it and send
        // that.
        env.prefs().remove("token");
        env.prefs().remove("access_token");
        if (c.token)
            env.prefs().setString("token", *c.token);
        if (c.accessToken)
            env.prefs().setString("access_token", *c.accessToken);
        test::run(BaseApiService::getData("/x"));
        EXPECT_EQ(server.lastRequest().header("Authorization"), c.expected);
    }
}

TEST_F(BaseApiServiceTest, NoLogLineCarriesTheToken)
{
    env.prefs().setString("token", "s3cr3t-token-value");
    server.on("GET", "/api/pos/v1/products", 200, R"({"data":{"a":1}})");
    server.on("POST", "/api/pos/v1/sales", 500, R"({"message":"x"})");
    // Capture starts before the requests, so the lines of both the successful and the failing call
    // are searched.
    test::LogCapture log;
    test::run(BaseApiService::getData("/api/pos/v1/products"));
    test::run(BaseApiService::postData("/api/pos/v1/sales", kit::Json::object()));
    // The two positive checks prove that header logging took place. Without them an empty log
    // would also pass the check that the token is missing.
    EXPECT_TRUE(log.contains("Authorization: ***"));
    EXPECT_TRUE(log.contains("✅ Token added to request headers"));
    EXPECT_FALSE(log.contains("s3cr3t")) << log.text().toStdString();
}

TEST_F(BaseApiServiceTest, AServerThatNeverAnswersGivesServerExceptionAfterTheDeadline)
{
    // Virtual time is set up before the request, so that the request's deadline runs on it.
    test::VirtualTime time;
    server.on("GET", "/slow", test::ScriptedReply{.hang = true});
    bool done = false;
    std::optional<JsonResult> result;
    // The coroutine writes through the lambda's reference captures, which live in the closure and
    // not in the coroutine frame. The lambda therefore has a name and stays alive until the task
    // has ended.
    auto body = [&]() -> QCoro::Task<void> {
        result = co_await BaseApiService::getData("/slow");
        done = true;
    };
    auto task = body();
    // The clock moves only after the server has the request, so the deadline is measured on a
    // request that is really waiting.
    ASSERT_TRUE(server.waitForRequests(1));
    // One millisecond short of the limit: 29,999 ms must leave the call pending, and the 1 ms
    // added below makes 30,000 and ends it. Events are processed in between, so a timeout that
    // came too early would show.
    time.advance(29999);
    test::processEvents(50);
    EXPECT_FALSE(done);
    time.advance(1);
    test::run(std::move(task));
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->failure(), StatusRequest::serverException);
}

TEST_F(BaseApiServiceTest, TransportFailuresGiveServerException)
{
    server.on("GET", "/dropped", test::ScriptedReply{.drop = true});
    EXPECT_EQ(test::run(BaseApiService::getData("/dropped")).failure(), StatusRequest::serverException);
    // Here no connection is made at all, whereas the dropped request above did reach a server.
    // Both must give the same failure.
    env.setApiBase("http://127.0.0.1:1");
    EXPECT_EQ(test::run(BaseApiService::postData("/x", kit::Json::object())).failure(), StatusRequest::serverException);
}

} // namespace

namespace {

TEST(BaseApiServiceLogTest, EncodedUrlsReachTheLogAsSent)
{
    test::LoopbackServer server;
    test::AppEnvironment env(server.baseUrl());
    server.on("GET", "/api/pos/v1/sales", 200, "{}");
    test::LogCapture log;
    // The comma is sent as %2C and must stay so in the log line. The body length of 2 is that of
    // "{}", and the expected text stops at "Time: " because the duration varies.
    test::run(BaseApiService::getData("/api/pos/v1/sales?status=final%2Cdraft&page=1"));
    EXPECT_TRUE(log.contains("Status: 200, URL: " + server.baseUrl() + "/api/pos/v1/sales?status=final%2Cdraft&page=1, Body length: 2, Time: "))
        << log.text().toStdString();
}

} // namespace
