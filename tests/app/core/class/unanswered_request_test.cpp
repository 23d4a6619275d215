#include "app/core/class/crud.h"
#include "app/core/class/http_transport.h"
#include "app/core/services/journal_entries_api_service.h"
#include "services/api/base_api_service.h"
#include "services/api/pos_api_service.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <atomic>
#include <memory>
#include <gtest/gtest.h>

namespace {

class UnansweredRequestTest;

struct ChangeCase {
    const char *name;
    const char *method;
    QString path;
    std::function<QCoro::Task<JsonResult>(UnansweredRequestTest &)> call;
    bool readsTheAnswer = true; // its result says what the answer's body held
};

class UnansweredRequestTest : public ::testing::Test
{
public:
    QString url(const QString &path) const { return server.baseUrl() + path; }
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    QTemporaryDir dir;
    Crud crud;
    CrudJson crudJson;
    CrudWithFile crudWithFile;

    QString file()
    {
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray(64 * 1024, 'x'));
        return path;
    }
};

// The transport as the goals, attachments and ledger screens use it, with their own verbs.
QCoro::Task<JsonResult> patch(QString url)
{
    HttpRequest request{"PATCH", QUrl(url), {}, "{\"amount\":5}", nullptr, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(request));
    if (response.answered())
        co_return kit::Json::object();
    co_return unansweredFailure(response);
}

// Every road by which a request that changes something reaches the server.
std::vector<ChangeCase> changeCases(const QString &logo)
{
    return {
        {"api post", "POST", "/api/pos/v1/sales", [](auto &) { return BaseApiService::postData(QStringLiteral("/api/pos/v1/sales"), {{"final_total", 115}}); }},
        {"api put", "PUT", "/api/pos/v1/cash-register/close", [](auto &) { return BaseApiService::putData(QStringLiteral("/api/pos/v1/cash-register/close"), kit::Json::object()); }},
        {"api delete", "DELETE", "/api/pos/v1/sales/7", [](auto &) { return BaseApiService::deleteData(QStringLiteral("/api/pos/v1/sales/7")); }},
        {"form post", "POST", "/r", [](auto &t) { return t.crud.postData(t.url("/r"), {{"phone", "0500"}}); }},
        {"form delete", "DELETE", "/r", [](auto &t) { return t.crud.deleteData(t.url("/r")); }},
        {"json post", "POST", "/r", [](auto &t) { return t.crudJson.postData(t.url("/r"), {{"amount", 10}}); }},
        {"json put", "PUT", "/r", [](auto &t) { return t.crudJson.putData(t.url("/r"), {{"amount", 10}}); }},
        {"multipart without file", "POST", "/r", [](auto &t) { return t.crudWithFile.postDataWithFile(t.url("/r"), {{"amount", "10"}}); }},
        {"multipart with file", "POST", "/r", [logo](auto &t) { return t.crudWithFile.postDataWithFile(t.url("/r"), {{"amount", "10"}}, logo); }},
        {"journal entry", "POST", "/api/v1/accounting/journal-entries", [](auto &) { return JournalEntriesApiService::create({{"lines", kit::Json::array()}}); }},
        {"logo upload", "POST", "/api/pos/v1/invoice-layout", [logo](auto &) { return PosApiService::uploadInvoiceLogo(logo, 1); }},
        {"direct patch", "PATCH", "/r", [](auto &t) { return patch(t.url("/r")); }, false},
    };
}

// The server answers one request in full, then reads the next and closes the connection
// without a byte of answer. Qt's HTTP layer would send that request again on a new
// connection (it tries again after an exchange that went well); nothing may: it arrives
// once, and the caller learns that it may have been carried out.
TEST_F(UnansweredRequestTest, ARequestThatChangesSomethingGoesOutOnceWhenTheConnectionCloses)
{
    for (const ChangeCase &c : changeCases(file())) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        auto calls = std::make_shared<std::atomic_int>(0);
        server.on(c.method, c.path, [calls](const test::RecordedRequest &) {
            return (*calls)++ == 0 ? test::ScriptedReply{200, R"({"success":true,"data":{}})"} : test::ScriptedReply{.closeUnanswered = true};
        });
        EXPECT_TRUE(test::run(c.call(*this)).isSuccess());
        const JsonResult result = test::run(c.call(*this));
        EXPECT_TRUE(result.isFailure());
        EXPECT_TRUE(result.outcomeUnknown());
        const QList<test::RecordedRequest> received = server.requests();
        EXPECT_EQ(received.size(), 2);
        for (const test::RecordedRequest &request : received)
            EXPECT_EQ(request.method + QLatin1Char(' ') + request.path, QString::fromLatin1(c.method) + QLatin1Char(' ') + c.path);
    }
}

// A gateway in front of the server answers 502 or 504 while the server may go on with the
// request; a success whose body is a proxy's page or is cut short says the request was
// taken, not what became of it. For a request that changes something each is an unknown
// outcome; the server's own failing statuses and any answer to a read are plain failures.
TEST_F(UnansweredRequestTest, AGatewaysAnswerOrAnUnreadableSuccessLeavesAChangeUnknown)
{
    struct Answer {
        const char *name;
        test::ScriptedReply reply;
        bool unknownForAChange;
    };
    const QByteArray page = "<html><body>Bad Gateway</body></html>";
    const QString html = QStringLiteral("text/html");
    const Answer answers[] = {
        {"502", {.status = 502, .body = page, .contentType = html}, true},
        {"504", {.status = 504, .body = page, .contentType = html}, true},
        {"proxy page", {.status = 200, .body = page, .contentType = html}, true},
        {"cut body", {.status = 200, .body = R"({"success":true,"data":{"id":78}})", .cutBody = true}, true},
        // What came of the body reads as a whole object: only its length tells it was cut.
        {"cut body that reads", {.status = 200, .body = "{}" + QByteArray(40, ' '), .cutBody = true}, true},
        {"closed after its headers", {.drop = true}, true},
        {"500", {.status = 500, .body = R"({"message":"down"})"}, false},
        {"503", {.status = 503, .body = page, .contentType = html}, false},
    };
    const std::vector<ChangeCase> cases = changeCases(file());
    for (const Answer &a : answers) {
        for (const ChangeCase &c : cases) {
            if (!c.readsTheAnswer)
                continue;
            SCOPED_TRACE(std::string(a.name) + " to " + c.name);
            server.clearRequests();
            server.on(c.method, c.path, a.reply);
            const JsonResult result = test::run(c.call(*this));
            EXPECT_TRUE(result.isFailure());
            EXPECT_EQ(result.outcomeUnknown(), a.unknownForAChange);
            EXPECT_EQ(server.requestCount(), 1);
        }
        SCOPED_TRACE(std::string(a.name) + " to reads");
        server.on("GET", "/api/pos/v1/sales", a.reply);
        server.on("GET", "/r", a.reply);
        for (const JsonResult &read : {test::run(BaseApiService::getData(QStringLiteral("/api/pos/v1/sales"))), test::run(crud.getData(url("/r")))}) {
            EXPECT_TRUE(read.isFailure());
            if (!a.reply.cutBody && !a.reply.drop) {
                EXPECT_FALSE(read.outcomeUnknown()) << "a whole answer to a read is a plain failure";
            }
        }
    }
}

// A request that cannot have reached the server is a plain failure; one whose answer came
// is no unknown either.
TEST_F(UnansweredRequestTest, OnlyARequestThatMayHaveArrivedHasAnUnknownOutcome)
{
    server.on("POST", "/r", 500, "{\"message\":\"down\"}");
    const JsonResult answered = test::run(crudJson.postData(url("/r"), kit::Json::object()));
    ASSERT_TRUE(answered.isFailure());
    EXPECT_FALSE(answered.outcomeUnknown());

    // Nothing listens on the discard port of the loopback address: the connection is refused.
    env.setApiBase(QStringLiteral("http://127.0.0.1:9"));
    const JsonResult refused = test::run(BaseApiService::postData(QStringLiteral("/api/pos/v1/sales"), kit::Json::object()));
    ASSERT_TRUE(refused.isFailure());
    EXPECT_EQ(refused.failure(), StatusRequest::serverException);
    EXPECT_FALSE(refused.outcomeUnknown());
}

} // namespace
