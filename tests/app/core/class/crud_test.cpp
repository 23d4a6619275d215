/*
 * Runs the app's request classes against a loopback server and checks both what goes over the wire
 * and which success or failure comes back. A test scripts a reply with server.on, runs the call to
 * its end, then reads the result and the request the server recorded. The tests of the time limit
 * work differently: they put a virtual clock in place, start a request without waiting for it,
 * move time by hand and read the outcome from a shared slot. The clock has to be there before the
 * request starts, or the limit would not be armed on it. Lists fetched through these classes, and
 * the addresses built on the server base, are checked at the end.
 */
#include "app/core/class/crud.h"
#include "app/core/class/http_transport.h"
#include "app/core/config/app_config.h"
#include "kit/clock.h"
#include "kit/preferences_store.h"
#include "services/api/dropdown_api_service.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QElapsedTimer>
#include <QFile>
#include <functional>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The members are public because the case tables call lambdas that get the fixture as an argument.
// Their order matters: env takes its base address from server, so server must be built first and
// outlive it.
class CrudTest : public ::testing::Test
{
public:
    // The base and the path are joined as they stand, so the path brings its own leading slash.
    QString url(const QString &path) const { return server.baseUrl() + path; }
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    Crud crud;
    CrudJson crudJson;
    CrudWithFile crudWithFile;
};

struct OutcomeCase {
    const char *name;
    // Takes the fixture as a parameter, so the lambdas in a table capture nothing and each call
    // uses the running test's server.
    std::function<QCoro::Task<JsonResult>(CrudTest &)> call;
    const char *method;
    int status;
    QByteArray body;
    // Empty means the call must succeed, whatever the status: a 422 with an object body is a
    // success here.
    std::optional<StatusRequest> failure;
};

TEST_F(CrudTest, OutcomesFollowEachOperationsRules)
{
    // Read the cases in pairs, since the same reply means different things to different calls. An
    // empty body is a success for a GET or DELETE with 204 and for a JSON PUT with 201, but
    // serverException for a form POST or an upload with 200. A 404 or 422 with an object reaches
    // the caller of a POST as a value, so its message can be shown, while a DELETE with 403 fails.
    // A 500 is serverfailure if its body parses and serverException if it is HTML. An array is
    // valid JSON but still serverException, because an object is expected.
    const OutcomeCase cases[] = {
        {"get 204 empty", [](CrudTest &t) { return t.crud.getData(t.url("/r")); }, "GET", 204, "", std::nullopt},
        {"get 500", [](CrudTest &t) { return t.crud.getData(t.url("/r")); }, "GET", 500, "{}", StatusRequest::serverfailure},
        {"get array", [](CrudTest &t) { return t.crud.getData(t.url("/r")); }, "GET", 200, "[]", StatusRequest::serverException},
        {"post 202", [](CrudTest &t) { return t.crud.postData(t.url("/r"), {}); }, "POST", 202, "{}", StatusRequest::serverfailure},
        {"post 404 object", [](CrudTest &t) { return t.crud.postData(t.url("/r"), {}); }, "POST", 404, R"({"message":"no user"})", std::nullopt},
        {"post 422 object", [](CrudTest &t) { return t.crud.postData(t.url("/r"), {}); }, "POST", 422, R"({"errors":{}})", std::nullopt},
        {"post 500", [](CrudTest &t) { return t.crud.postData(t.url("/r"), {}); }, "POST", 500, "{}", StatusRequest::serverfailure},
        {"post 200 empty", [](CrudTest &t) { return t.crud.postData(t.url("/r"), {}); }, "POST", 200, "", StatusRequest::serverException},
        {"delete 204 empty", [](CrudTest &t) { return t.crud.deleteData(t.url("/r")); }, "DELETE", 204, "", std::nullopt},
        {"delete 403", [](CrudTest &t) { return t.crud.deleteData(t.url("/r")); }, "DELETE", 403, "{}", StatusRequest::serverfailure},
        {"json 500 html", [](CrudTest &t) { return t.crudJson.postData(t.url("/r"), kit::Json::object()); }, "POST", 500, "<html>", StatusRequest::serverException},
        {"json 500 json", [](CrudTest &t) { return t.crudJson.postData(t.url("/r"), kit::Json::object()); }, "POST", 500, R"({"message":"x"})", StatusRequest::serverfailure},
        {"json 422 object", [](CrudTest &t) { return t.crudJson.putData(t.url("/r"), kit::Json::object()); }, "PUT", 422, R"({"message":"x"})", std::nullopt},
        {"json 201 empty", [](CrudTest &t) { return t.crudJson.putData(t.url("/r"), kit::Json::object()); }, "PUT", 201, "", std::nullopt},
        {"file 200 empty", [](CrudTest &t) { return t.crudWithFile.postDataWithFile(t.url("/r"), {{"note", "x"}}); }, "POST", 200, "", StatusRequest::serverException},
        {"file 500", [](CrudTest &t) { return t.crudWithFile.postDataWithFile(t.url("/r"), {{"note", "x"}}); }, "POST", 500, "{}", StatusRequest::serverfailure},
        {"file 422 object", [](CrudTest &t) { return t.crudWithFile.postDataWithFile(t.url("/r"), {{"note", "x"}}); }, "POST", 422, R"({"message":"x"})", std::nullopt},
        {"get nested 100,000 deep", [](CrudTest &t) { return t.crud.getData(t.url("/r")); }, "GET", 200,
         "{\"data\":" + QByteArray(100000, '[') + QByteArray(100000, ']') + "}", StatusRequest::serverException},
    };
    for (const OutcomeCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case uses the same path, so this reply has to take the place of the one an earlier
        // case set for the same method.
        server.on(c.method, "/r", c.status, c.body);
        const JsonResult result = test::run(c.call(*this));
        if (c.failure) {
            // Stops the test here if the call succeeded, so failure() is not read from a success.
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), *c.failure);
        } else {
            ASSERT_TRUE(result.isSuccess());
            // An empty body must come back as an empty object, not as null. Any other success body
            // in the table has to be valid JSON, because the parsed value is dereferenced
            // unchecked.
            EXPECT_EQ(result.value(), c.body.isEmpty() ? kit::Json::object() : *kit::parseJson(c.body));
        }
        EXPECT_EQ(server.lastRequest().method, QString(c.method));
    }
}

// Where a request that runs while the test moves time leaves its outcome. Shared with the
// request, so a test that fails while it still runs leaves nothing dangling.
using Outcome = std::shared_ptr<std::optional<JsonResult>>;

// Both parameters are taken by value, so the coroutine's own frame keeps the request and the slot
// alive after the caller has returned.
QCoro::Task<void> keep(QCoro::Task<JsonResult> request, Outcome outcome)
{
    *outcome = co_await std::move(request);
}

Outcome start(QCoro::Task<JsonResult> request)
{
    auto outcome = std::make_shared<std::optional<JsonResult>>();
    // The coroutine runs at once up to its first wait. Its task is dropped, yet it goes on from
    // the event loop and fills the slot later, so callers must process events before they look.
    keep(std::move(request), outcome);
    return outcome;
}

TEST_F(CrudTest, AServerThatNeverAnswersEndsTheRequestAfterThirtySeconds)
{
    using Call = std::function<QCoro::Task<JsonResult>(CrudTest &)>;
    const QList<std::tuple<const char *, const char *, Call>> cases{
        {"get", "GET", [](CrudTest &t) { return t.crud.getData(t.url("/slow")); }},
        {"post", "POST", [](CrudTest &t) { return t.crud.postData(t.url("/slow"), {{"a", "b"}}); }},
        {"delete", "DELETE", [](CrudTest &t) { return t.crud.deleteData(t.url("/slow")); }},
        {"json post", "POST", [](CrudTest &t) { return t.crudJson.postData(t.url("/slow"), kit::Json::object()); }},
        {"json put", "PUT", [](CrudTest &t) { return t.crudJson.putData(t.url("/slow"), kit::Json::object()); }},
        // The upload is sent at once; then nothing moves.
        {"upload", "POST", [](CrudTest &t) { return t.crudWithFile.postDataWithFile(t.url("/slow"), {{"a", "b"}}); }},
    };
    for (const auto &[name, method, call] : cases) {
        SCOPED_TRACE(name);
        // A new clock for each case, in place before the request starts.
        test::VirtualTime time;
        // Without this the wait for one request below would be met at once by the previous case's
        // request.
        server.clearRequests();
        server.on(method, "/slow", test::ScriptedReply{.hang = true});
        const Outcome outcome = start(call(*this));
        ASSERT_TRUE(server.waitForRequests(1));
        // Lets the sending of the request be noticed before time moves. Bytes sent arm the limit
        // anew, and if that happened after the advance, the last millisecond would not reach it.
        test::processEvents(50);
        // The two advances test both sides of the limit: at 29,999 ms the request still runs, at
        // 30,000 ms it ends.
        time.advance(29999);
        test::processEvents(50);
        EXPECT_FALSE(outcome->has_value());
        time.advance(1);
        ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
        EXPECT_EQ((*outcome)->failure(), StatusRequest::serverException);
        // The server has the request: what it did with it is not known.
        EXPECT_TRUE((*outcome)->outcomeUnknown());
    }
}

// Virtual time that tells when a request last heard a byte (sent or received): the moment it
// last armed its limit of time without one. Qt reports a reply's progress at most once every
// 100 ms of real time; a piece that comes sooner after the last report is not reported, so the
// next piece is let go only once that long has passed since the last report.
class HeardTime
{
public:
    HeardTime() { kit::Clock::setInstance(&m_clock); }
    // The installed pointer refers to a member, so it is taken out before that member is
    // destroyed.
    ~HeardTime() { kit::Clock::setInstance(nullptr); }
    void advance(qint64 ms) { m_clock.advance(ms); }
    // Times the limit was armed; whether it was last armed at the present moment; whether a
    // piece let go now would be reported.
    int armed() const { return m_clock.armed; }
    // Compares virtual times, so it stays true until the next advance. Armed at 29,000 it holds at
    // 29,000 and no longer at 58,000.
    bool heardNow() const { return m_clock.armed > 0 && m_clock.lastArmed == m_clock.elapsedMs(); }
    // Measured in real time, unlike the rest of the class, because Qt's reporting interval does
    // not follow the virtual clock. The 150 ms leave a margin over its 100.
    bool reportable() const { return m_clock.sinceArmed.isValid() && m_clock.sinceArmed.elapsed() > 150; }
    std::string said() const
    {
        return "armed " + std::to_string(m_clock.armed) + " times, last at " + std::to_string(m_clock.lastArmed) + ", now "
            + std::to_string(m_clock.elapsedMs());
    }

private:
    struct Clock : kit::VirtualClock {
        int armed = 0;
        qint64 lastArmed = -1;
        QElapsedTimer sinceArmed;
        TimerId schedule(qint64 ms, QObject *context, std::function<void()> fn) override
        {
            // The limit is recognised by its length alone; timers of other lengths pass through
            // uncounted.
            if (ms == kRequestTimeLimitMs) {
                ++armed;
                lastArmed = elapsedMs();
                sinceArmed.start();
            }
            // The timer is still scheduled, so the limit being counted can also run out.
            return VirtualClock::schedule(ms, context, std::move(fn));
        }
    } m_clock;
};

TEST_F(CrudTest, AnUploadRunsAsLongAsBytesKeepComing)
{
    HeardTime time;
    // Together the pieces form {"a":1}, so a success shows that none was lost.
    const QList<QByteArray> pieces{"{\"a\"", ":", "1}"};
    server.on("POST", "/slow", test::ScriptedReply{.pieces = pieces});
    Outcome outcome = start(crudWithFile.postDataWithFile(url("/slow"), {{"a", "b"}}));
    ASSERT_TRUE(server.waitForRequests(1));
    // The headers and the first piece heard.
    ASSERT_TRUE(test::waitUntil([&] { return time.armed() > 1 && time.reportable(); }));
    time.advance(29000);
    server.releasePiece();
    // The limit must have been armed again at 29,000 before time moves on, or the next advance
    // would end the request.
    ASSERT_TRUE(test::waitUntil([&] { return time.heardNow(); })) << "the second piece, 29 s in: " << time.said();
    time.advance(29000);
    test::processEvents();
    EXPECT_FALSE(outcome->has_value()); // 58 s in all, 29 s since the last byte
    // Now at 59,000 ms, which is 30,000 after the second piece: the limit runs from the last byte,
    // not from the start.
    time.advance(1000);
    ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
    EXPECT_EQ((*outcome)->failure(), StatusRequest::serverException);

    // Pieces that keep coming bring the whole reply, however long it takes.
    server.releasePiece(); // the aborted reply's last piece, not waited for any more
    // The count goes on from the first request, so the second is measured against this value: one
    // arming at its start and at least one more for bytes heard.
    const int before = time.armed();
    outcome = start(crudWithFile.postDataWithFile(url("/slow"), {{"a", "b"}}));
    // The recorded requests were not cleared, so the second upload makes two.
    ASSERT_TRUE(server.waitForRequests(2));
    ASSERT_TRUE(test::waitUntil([&] { return time.armed() > before + 1 && time.reportable(); }));
    // Starts at 1 because the first piece goes out without being released. Two steps of 25,000 ms
    // make 50 s in all, well over the limit, with no single gap reaching it.
    for (int piece = 1; piece < pieces.size(); ++piece) {
        time.advance(25000);
        server.releasePiece();
        // The last piece may complete the reply, so a finished outcome ends the wait too.
        ASSERT_TRUE(test::waitUntil([&] { return (time.heardNow() && time.reportable()) || outcome->has_value(); })) << "piece " << piece;
    }
    ASSERT_TRUE(test::waitUntil([&] { return outcome->has_value(); }));
    ASSERT_TRUE((*outcome)->isSuccess());
    EXPECT_EQ((*outcome)->value(), kit::Json({{"a", 1}}));
}

TEST_F(CrudTest, FormFieldsAreEncodedWithPlusAndWithoutToken)
{
    // A token is stored, so its absence below is due to the login address and not to an empty
    // store.
    env.prefs().setString("token", "t");
    server.on("POST", "/auth/otp/login/request", 200, R"({"status":"success"})");
    test::run(crud.postData(url("/auth/otp/login/request"), {{"phone", "+966 500&x=1"}, {"name", "أحمد"}}));
    const test::RecordedRequest r = server.lastRequest();
    // A plus becomes %2B because a bare plus stands for a blank, as between 966 and 500. The & and
    // = inside the value are escaped too, or x would arrive as a field of its own.
    EXPECT_EQ(r.body, "phone=%2B966+500%26x%3D1&name=%D8%A3%D8%AD%D9%85%D8%AF");
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
    EXPECT_EQ(r.header("Authorization"), "");
}

TEST_F(CrudTest, TokenIsSentAsStoredEvenWhenEmpty)
{
    server.on("GET", "/r", 200, "{}");
    server.on("POST", "/r", 200, "{}");
    env.prefs().setString("token", " raw ");
    test::run(crud.getData(url("/r")));
    // The token goes as stored, untrimmed (the server strips the trailing blank of a header).
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer  raw");
    // An empty token still sends the header, whereas a removed one sends none. The last check
    // therefore looks for the header itself and not for an empty value.
    env.prefs().setString("token", "");
    test::run(crudJson.postData(url("/r"), kit::Json::object()));
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer");
    EXPECT_EQ(server.lastRequest().header("Content-Type"), "application/json; charset=UTF-8");
    env.prefs().remove("token");
    test::run(crud.getData(url("/r")));
    EXPECT_FALSE(server.lastRequest().headers.contains("authorization"));
}

TEST_F(CrudTest, TheTokenGoesOnlyWhereSchemeHostAndPortAreTheApiBases)
{
    test::LoopbackServer other;
    env.prefs().setString("token", "t");
    server.on("GET", "/r", 200, "{}");
    server.on("PUT", "/r", 200, "{}");
    server.on("POST", "/r", 200, "{}");
    other.on("GET", "/r", 200, "{}");
    // Reaches the same server on the same port under another host name, so the host is compared as
    // written and not by where it leads.
    const QString otherHost = QStringLiteral("http://localhost:%1/r").arg(server.port());
    const QString otherPort = other.baseUrl() + QStringLiteral("/r");

    test::run(crud.getData(url("/r")));
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer t");
    test::run(crud.getData(otherHost));
    EXPECT_FALSE(server.lastRequest().headers.contains("authorization"));
    test::run(crudJson.putData(otherHost, kit::Json::object()));
    EXPECT_FALSE(server.lastRequest().headers.contains("authorization"));
    test::run(crudWithFile.postDataWithFile(otherHost, {{"a", "b"}}));
    EXPECT_FALSE(server.lastRequest().headers.contains("authorization"));
    test::run(crud.getData(otherPort));
    // Shows that the request did arrive at the other server, so the missing header is not read
    // from nothing.
    ASSERT_EQ(other.requestCount(), 1);
    EXPECT_FALSE(other.lastRequest().headers.contains("authorization"));
    // The base may be written with a closing slash.
    env.setApiBase(server.baseUrl() + QStringLiteral("/"));
    test::run(crudJson.putData(url("/r"), kit::Json::object()));
    EXPECT_EQ(server.lastRequest().header("Authorization"), "Bearer t");
}

TEST_F(CrudTest, OfflineGivesOfflineFailureWithoutSendingButTheUploadStillGoes)
{
    env.goOffline();
    server.on("POST", "/r", 200, R"({"ok":true})");
    EXPECT_EQ(test::run(crud.getData(url("/r"))).failure(), StatusRequest::offlinefailure);
    EXPECT_EQ(test::run(crud.postData(url("/r"), {})).failure(), StatusRequest::offlinefailure);
    EXPECT_EQ(test::run(crud.deleteData(url("/r"))).failure(), StatusRequest::offlinefailure);
    EXPECT_EQ(test::run(crudJson.postData(url("/r"), kit::Json::object())).failure(), StatusRequest::offlinefailure);
    EXPECT_EQ(test::run(crudJson.putData(url("/r"), kit::Json::object())).failure(), StatusRequest::offlinefailure);
    // The calls above were refused before sending; a request that went out and then failed would
    // be counted here.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(test::run(crudWithFile.postDataWithFile(url("/r"), {{"a", "b"}})).isSuccess());
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(CrudTest, MultipartCarriesTheFieldsAndOneAttachmentPart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("receipt.pdf");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("%PDF-1.4 test");
    // Closing writes out the buffered bytes, so the upload finds the whole file.
    f.close();
    server.on("POST", "/api/v1/personal-ledger/transactions", 201, R"({"status":"success"})");

    test::run(crudWithFile.postDataWithFile(AppConfig::createPersonalTransaction(), {{"_method", "PUT"}, {"amount", "5"}}, path));
    test::RecordedRequest r = server.lastRequest();
    EXPECT_TRUE(r.header("Content-Type").startsWith("multipart/form-data; boundary="));
    // Two fields and the attachment.
    ASSERT_EQ(r.parts.size(), 3);
    ASSERT_NE(r.part("_method"), nullptr);
    EXPECT_EQ(r.part("_method")->content, "PUT");
    ASSERT_NE(r.part("attachment"), nullptr);
    // The part carries the bare file name, not the path in the temporary folder.
    EXPECT_EQ(r.part("attachment")->filename, "receipt.pdf");
    EXPECT_EQ(r.part("attachment")->content, "%PDF-1.4 test");

    // A path with no file behind it does not stop the upload: the field goes out alone, without an
    // attachment part.
    test::run(crudWithFile.postDataWithFile(AppConfig::createPersonalTransaction(), {{"amount", "5"}}, dir.filePath("missing.pdf")));
    r = server.lastRequest();
    ASSERT_EQ(r.parts.size(), 1);
    EXPECT_EQ(r.parts.first().name, "amount");
}

TEST_F(CrudTest, DropdownListsFallBackToEmpty)
{
    DropdownApiService dropdowns(crud);
    server.on("GET", "/dropdown/tasks", 200, R"({"data":[{"id":1},{"id":2}]})");
    server.on("GET", "/dropdown/invoices", 200, R"({"items":[]})");
    // One entry that is not an object empties the whole list: the valid customer before the 3 is
    // dropped as well.
    server.on("GET", "/dropdown/customers", 200, R"({"data":[{"id":1},3]})");
    EXPECT_EQ(test::run(dropdowns.getTasksForDropdown()).size(), 2);
    EXPECT_TRUE(test::run(dropdowns.getInvoicesForDropdown()).isEmpty());
    EXPECT_TRUE(test::run(dropdowns.getCustomersForDropdown()).isEmpty());
}

TEST(AppConfigTest, BuildsUrlsOnTheServerBase)
{
    // Nothing is sent, so any base will do. The addresses are built on the one given here, with
    // the id placed in the path: contact 12 gives contacts/12/archive.
    test::AppEnvironment env("https://biz.example");
    EXPECT_EQ(AppConfig::archivePersonalContact(12), "https://biz.example/api/v1/personal-ledger/contacts/12/archive");
    EXPECT_EQ(AppConfig::getPersonalContactDetails(3), "https://biz.example/api/v1/personal-ledger/contacts/3");
    EXPECT_EQ(AppConfig::updatePersonalTransaction(9), "https://biz.example/api/v1/personal-ledger/transactions/9");
    EXPECT_EQ(AppConfig::updateChartOfAccount(4), "https://biz.example/api/v1/accounting/chart-of-accounts/4");
    EXPECT_EQ(AppConfig::archiveAllPersonalContacts(), "https://biz.example/api/v1/personal-ledger/archive-all");
}

} // namespace
