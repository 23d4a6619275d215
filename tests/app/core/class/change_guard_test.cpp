#include "app/core/class/change_guard.h"

#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Ids = QList<qint64>;

// A list of records on the loopback server ("/notes": GET lists the ids, POST adds one) and a
// guard that adds to it.
class ChangeGuardTest : public ::testing::Test
{
protected:
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    ChangeGuard guard;

    void listing(const QByteArray &ids, int status = 200) { server.on(QStringLiteral("GET"), QStringLiteral("/notes"), status, ids); }
    void adding(test::ScriptedReply reply) { server.on(QStringLiteral("POST"), QStringLiteral("/notes"), std::move(reply)); }
    int posts() const
    {
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.method == QStringLiteral("POST");
        return n;
    }

    static QCoro::Task<std::optional<Ids>> readIds(QString url)
    {
        HttpRequest request{"GET", QUrl(url), {}, {}, nullptr, kRequestTimeLimitMs};
        const HttpResponse response = co_await sendHttp(std::move(request));
        std::optional<kit::Json> json = response.status == 200 ? kit::parseJson(response.body) : std::nullopt;
        if (!json || !json->is_array())
            co_return std::nullopt;
        Ids ids;
        for (const kit::Json &id : *json)
            ids.append(id.get<qint64>());
        co_return ids;
    }

    ChangeProbe<Ids> probe()
    {
        ChangeProbe<Ids> p;
        p.read = [url = server.baseUrl() + QStringLiteral("/notes")]() { return readIds(url); };
        p.appeared = [](const std::optional<Ids> &before, const Ids &now) {
            if (!before)
                return Appeared::cannotTell;
            for (qint64 id : now)
                if (!before->contains(id))
                    return Appeared::yes;
            return Appeared::no;
        };
        return p;
    }

    GuardedChange<HttpResponse> add()
    {
        const QUrl url(server.baseUrl() + QStringLiteral("/notes"));
        auto request = [url]() { return sendHttp(HttpRequest{"POST", url, {}, "{\"text\":\"tea\"}", nullptr, kRequestTimeLimitMs}); };
        auto created = [](const HttpResponse &r) { return changeOutcomeOf(r, 201); };
        return test::run(guard.send(QStringLiteral("notes/add"), probe(), request, created));
    }
};

TEST_F(ChangeGuardTest, AChangeWhoseAnswerIsLostIsFoundWhenItLandedAndSentAgainOnlyWhenItDidNot)
{
    struct Case {
        const char *name;
        test::ScriptedReply lost;
        bool landed;
    };
    const Case cases[] = {
        {"dropped, landed", {.drop = true}, true},
        {"closed unanswered, landed", {.closeUnanswered = true}, true},
        {"gateway 504, landed", {.status = 504, .body = "<html>Gateway Time-out</html>", .contentType = "text/html"}, true},
        {"gateway 502, not landed", {.status = 502, .body = "<html>Bad Gateway</html>", .contentType = "text/html"}, false},
        {"unreadable success, not landed", {.status = 200, .body = "<html>proxy</html>", .contentType = "text/html"}, false},
        {"dropped, not landed", {.drop = true}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        guard.forgetAll();
        listing("[1,2]");
        adding(c.lost);
        const GuardedChange<HttpResponse> first = add();
        EXPECT_EQ(first.outcome, ChangeOutcome::unknown);
        EXPECT_TRUE(first.sent);
        EXPECT_TRUE(guard.inDoubt(QStringLiteral("notes/add")));

        listing(c.landed ? "[1,2,3]" : "[1,2]");
        adding({.status = 201, .body = "{\"id\":3}"});
        const GuardedChange<HttpResponse> second = add();
        EXPECT_EQ(second.outcome, c.landed ? ChangeOutcome::foundDone : ChangeOutcome::done);
        EXPECT_EQ(second.sent, !c.landed);
        EXPECT_EQ(posts(), c.landed ? 1 : 2);
        EXPECT_FALSE(guard.inDoubt(QStringLiteral("notes/add")));
    }
}

TEST_F(ChangeGuardTest, WhileTheServerCannotBeReadNothingIsSentAndTheDoubtStays)
{
    listing("[1]");
    adding({.drop = true});
    ASSERT_EQ(add().outcome, ChangeOutcome::unknown);

    listing("<html>down</html>", 500);
    adding({.status = 201, .body = "{\"id\":2}"});
    const GuardedChange<HttpResponse> blind = add();
    EXPECT_EQ(blind.outcome, ChangeOutcome::unknown);
    EXPECT_FALSE(blind.sent);
    EXPECT_EQ(posts(), 1);
    EXPECT_TRUE(guard.inDoubt(QStringLiteral("notes/add")));

    // Readable again: the first one shows, so the second press sends nothing.
    listing("[1,2]");
    EXPECT_EQ(add().outcome, ChangeOutcome::foundDone);
    EXPECT_EQ(posts(), 1);

    // Dropping a doubt lets the next attempt go out without a look.
    adding({.drop = true});
    ASSERT_EQ(add().outcome, ChangeOutcome::unknown);
    guard.forget(QStringLiteral("notes/add"));
    adding({.status = 201, .body = "{\"id\":4}"});
    EXPECT_EQ(add().outcome, ChangeOutcome::done);
    EXPECT_EQ(posts(), 3);
}

TEST_F(ChangeGuardTest, ARefusalOrAFailureBeforeSendingLeavesNoDoubt)
{
    listing("[1]");
    adding({.status = 422, .body = "{\"message\":\"name taken\"}"});
    const GuardedChange<HttpResponse> refused = add();
    EXPECT_EQ(refused.outcome, ChangeOutcome::refused);
    EXPECT_FALSE(guard.anyInDoubt());

    // Nobody listening: the request never reached a server.
    const QUrl nowhere(QStringLiteral("http://127.0.0.1:1/notes"));
    auto request = [nowhere]() { return sendHttp(HttpRequest{"POST", nowhere, {}, "{}", nullptr, kRequestTimeLimitMs}); };
    const auto unsent = test::run(guard.send(QStringLiteral("elsewhere"), probe(), request, [](const HttpResponse &r) { return changeOutcomeOf(r, 201); }));
    EXPECT_EQ(unsent.outcome, ChangeOutcome::refused);
    EXPECT_FALSE(guard.anyInDoubt());
}

TEST_F(ChangeGuardTest, ResultsOfTheRequestClassesReadAsOutcomes)
{
    EXPECT_EQ(changeOutcomeOf(JsonResult(kit::Json::object())), ChangeOutcome::done);
    EXPECT_EQ(changeOutcomeOf(JsonResult(fail(StatusRequest::serverfailure))), ChangeOutcome::refused);
    EXPECT_EQ(changeOutcomeOf(JsonResult(failUnanswered(StatusRequest::serverException))), ChangeOutcome::unknown);
}

} // namespace
