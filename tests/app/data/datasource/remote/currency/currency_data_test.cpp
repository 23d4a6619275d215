// The exchange-rate client against a loopback service on another host name than the API
// base, with a signed-in user's token stored.
#include "app/core/class/crud.h"
#include "app/core/config/app_settings.h"
#include "app/data/datasource/remote/currency/currency_data.h"
#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kKey = QStringLiteral("0123456789abcdef01234567");

// One loopback server plays both the API and the rate service, told apart by host name alone. A
// user token is stored for every test, so a request without an Authorization header shows that the
// client left it out, not that there was none to send.
class CurrencyDataTest : public ::testing::Test
{
protected:
    CurrencyDataTest()
    {
        // The members are already built when this body runs, so the settings made here come after
        // whatever the environment set up.
        env.prefs().setString("token", "user-token");
        AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, service());
        AppSettings::instance().set(AppSettings::ExchangeRateKey, kKey);
    }
    // The same server under a name other than the API base's 127.0.0.1.
    QString service() const { return QStringLiteral("http://localhost:%1").arg(server.port()); }
    // For SAR this is "/v6/", the key, then "/latest/SAR". The key is part of the address, which
    // is why the tests also look for it in the log.
    QString ratesPath(const QString &code) const { return QStringLiteral("/v6/") + kKey + QStringLiteral("/latest/") + code; }

    // Declared first because the environment below takes its address from it. In the same way crud
    // has to come before data, which is built from it.
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    Crud crud;
    CurrencyData data{crud};
};

TEST_F(CurrencyDataTest, AsksForTheBaseWithTheKeyInThePathAndWithoutTheUsersToken)
{
    // Has to exist before the request, or the line logged for it would be missed.
    test::LogCapture log;
    server.on("GET", ratesPath("SAR"), 200, R"({"result":"success","base_code":"SAR","conversion_rates":{"YER":66.5}})");
    const JsonResult result = test::run(data.getRates("SAR"));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value()["conversion_rates"]["YER"], 66.5);
    const test::RecordedRequest r = server.lastRequest();
    EXPECT_EQ(r.target, ratesPath("SAR"));
    EXPECT_FALSE(r.headers.contains("authorization"));
    EXPECT_EQ(r.header("Accept"), "application/json");
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    // The request was logged, with its key hidden.
    EXPECT_TRUE(log.contains(QStringLiteral("/v6/***/latest/SAR")));
    EXPECT_FALSE(log.contains(kKey));
}

// "Unchanged" concerns the service's own verdict: a 200 that says "error" is still a success here,
// and the caller has to look at `result`. An HTTP error loses its body and becomes serverfailure.
// An empty body turns into an empty object, while a JSON array is refused with serverException.
TEST_F(CurrencyDataTest, OutcomesReachTheCallerUnchanged)
{
    const struct {
        const char *name;
        int status;
        QByteArray body;
        // No value means that success is expected and `value` is compared; otherwise `value` is
        // not looked at.
        std::optional<StatusRequest> failure;
        kit::Json value;
    } cases[] = {
        {"403 with the service's error object", 403, R"({"result":"error","error-type":"invalid-key"})", StatusRequest::serverfailure, {}},
        {"404", 404, "", StatusRequest::serverfailure, {}},
        {"the service's own failure", 200, R"({"result":"error","error-type":"unsupported-code"})", std::nullopt,
         {{"result", "error"}, {"error-type", "unsupported-code"}}},
        {"no result", 200, R"({"conversion_rates":{"USD":1}})", std::nullopt, {{"conversion_rates", {{"USD", 1}}}}},
        {"empty body", 200, "", std::nullopt, kit::Json::object()},
        {"not an object", 200, "[1]", StatusRequest::serverException, {}},
    };
    test::LogCapture log;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Replaces the answer of the round before, as all rounds ask for the same path.
        server.on("GET", ratesPath("USD"), c.status, c.body);
        const JsonResult result = test::run(data.getRates("USD"));
        if (c.failure) {
            ASSERT_TRUE(result.isFailure());
            EXPECT_EQ(result.failure(), *c.failure);
        } else {
            ASSERT_TRUE(result.isSuccess());
            EXPECT_EQ(result.value(), c.value);
        }
    }
    EXPECT_FALSE(log.contains(kKey));
}

TEST_F(CurrencyDataTest, TheCodeStaysOneSegmentAndTheBaseAnOrigin)
{
    // With the trailing slash the path must still begin with a single "/", as the target below
    // shows.
    AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, service() + QStringLiteral("/"));
    // This is the path that would be asked for if the ".." were resolved. The result of the call
    // is ignored, since only the address sent matters here.
    server.on("GET", ratesPath("x"), 200, "{}");
    test::run(data.getRates("a/../x?y=1#z"));
    ASSERT_EQ(server.requestCount(), 1);
    // "/" becomes %2F, "?" %3F, "=" %3D and "#" %23, while the dots stay. Left as they are, the
    // slashes would add segments, and the rest would be cut off as a query and a fragment.
    EXPECT_EQ(server.lastRequest().target, ratesPath("a%2F..%2Fx%3Fy%3D1%23z"));
}

TEST_F(CurrencyDataTest, WithoutAnAddressOrAKeyNothingIsSent)
{
    test::LogCapture log;
    for (const QString &setting : {AppSettings::ExchangeRateKey, AppSettings::ExchangeRateBaseUrl}) {
        SCOPED_TRACE(setting.toStdString());
        // Both settings are restored in each round before one is blanked, so that exactly one is
        // missing at a time.
        AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, service());
        AppSettings::instance().set(AppSettings::ExchangeRateKey, kKey);
        AppSettings::instance().set(setting, QString());
        const JsonResult result = test::run(data.getRates("SAR"));
        ASSERT_TRUE(result.isFailure());
        EXPECT_EQ(result.failure(), StatusRequest::serverfailure);
    }
    // Covers both rounds, as the server's count is not reset between them.
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("not configured")));
}

TEST_F(CurrencyDataTest, OfflineSendsNothing)
{
    env.goOffline();
    // Being offline has its own failure value, apart from the serverfailure of a missing setting.
    EXPECT_EQ(test::run(data.getRates("SAR")).failure(), StatusRequest::offlinefailure);
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(CurrencyDataTest, ARefusedConnectionDoesNotLogTheKey)
{
    test::LogCapture log;
    // Relies on nothing listening on port 9 of this machine. The key is still the one set by the
    // constructor, so there is something to hide when the exception is logged.
    AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, QStringLiteral("http://localhost:9"));
    EXPECT_EQ(test::run(data.getRates("SAR")).failure(), StatusRequest::serverException);
    EXPECT_TRUE(log.contains(QStringLiteral("Exception in getData")));
    EXPECT_FALSE(log.contains(kKey));
}

TEST_F(CurrencyDataTest, AKeyWrittenWithBlanksOrEncodedIsSentTrimmedAndNeverLogged)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("settings.json"));
    // A space and a tab in front and a line break behind, as can be left over from a pasted or
    // file-based value.
    const QByteArray padded = " \t" + kKey.toUtf8() + "\n";
    // Read again from the file or the environment, then the test's own addresses.
    const auto reloadWith = [&](const char *variable, const QByteArray &value) {
        // The variable is set just for the reload and removed at once, so that later reloads, such
        // as the one at the end, do not pick it up.
        qputenv(variable, value);
        AppSettings::instance().reload();
        qunsetenv(variable);
        env.setApiBase(server.baseUrl());
        AppSettings::instance().set(AppSettings::ReachabilityHost, QStringLiteral("localhost"));
        AppSettings::instance().set(AppSettings::ExchangeRateBaseUrl, service());
    };
    const struct {
        const char *name;
        // A function and not a value, because each case brings the key in by another way: file,
        // environment or direct set.
        std::function<void()> write;
    } cases[] = {
        {"the settings file", [&] {
             QFile out(file);
             // On failure this leaves the lambda only. The loop goes on, and the check of the
             // key's value after it then fails as well.
             ASSERT_TRUE(out.open(QIODevice::WriteOnly));
             out.write(kit::Json{{"exchange_rate_key", padded.toStdString()}}.dump().c_str());
             out.close();
             reloadWith("QALVORIN_SETTINGS", file.toUtf8());
         }},
        {"the environment", [&] { reloadWith("QALVORIN_EXCHANGE_RATE_KEY", padded); }},
        {"a value for this run", [&] { AppSettings::instance().set(AppSettings::ExchangeRateKey, QString::fromUtf8(padded)); }},
    };
    server.on("GET", ratesPath("SAR"), 200, R"({"result":"success"})");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.write();
        // The setting itself already reads back trimmed, before any request is made with it.
        EXPECT_EQ(AppSettings::instance().value(AppSettings::ExchangeRateKey), kKey);
        // Starts after the key was loaded, so it covers what the request logs and not what the
        // reload may have logged.
        test::LogCapture log;
        // Makes sure that the last request looked at below belongs to this round.
        server.clearRequests();
        ASSERT_TRUE(test::run(data.getRates("SAR")).isSuccess());
        EXPECT_EQ(server.lastRequest().target, ratesPath("SAR"));
        EXPECT_TRUE(log.contains(QStringLiteral("/v6/***/latest/SAR")));
        EXPECT_FALSE(log.contains(kKey)) << log.text().toStdString();
    }

    // A key with characters that go into the path percent-encoded is hidden as it was sent.
    const QString encodable = QStringLiteral("ab/cd+ef 12");
    // The slash in this key is sent as %2F, so hiding the plain text alone would miss it in the
    // logged address. Both forms are looked for below. No answer is registered for this key, and
    // the result is not used.
    AppSettings::instance().set(AppSettings::ExchangeRateKey, encodable);
    test::LogCapture log;
    test::run(data.getRates("SAR"));
    EXPECT_TRUE(log.contains(QStringLiteral("/v6/***/latest/SAR"))) << log.text().toStdString();
    EXPECT_FALSE(log.contains(QStringLiteral("ab%2Fcd"))) << log.text().toStdString();
    EXPECT_FALSE(log.contains(encodable));
    // The settings are shared through one instance, so the odd key must not stay behind for other
    // tests.
    AppSettings::instance().reload();
}

} // namespace
