#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"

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

    // The probe of a new note, which names the note it takes for the change ("#3").
    ChangeProbe<Ids> namingProbe()
    {
        ChangeProbe<Ids> p = probe();
        p.taken = [](const std::optional<Ids> &before, const Ids &now) {
            for (qint64 id : now)
                if (before && !before->contains(id))
                    return QStringLiteral("#%1").arg(id);
            return QString();
        };
        return p;
    }

    // Adds a note of `text`: the change is its text, in the one area of new notes.
    GuardedChange<HttpResponse> add(const QString &text = QStringLiteral("tea"), bool naming = false)
    {
        const QUrl url(server.baseUrl() + QStringLiteral("/notes"));
        const QByteArray body = "{\"text\":\"" + text.toUtf8() + "\"}";
        auto request = [url, body]() { return sendHttp(HttpRequest{"POST", url, {}, body, nullptr, kRequestTimeLimitMs}); };
        auto created = [](const HttpResponse &r) { return changeOutcomeOf(r, 201); };
        return test::run(guard.send(ChangeKey(QStringLiteral("notes/add"), text), naming ? namingProbe() : probe(), request, created));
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

// Another change in the area of one in doubt settles the earlier first and is never taken for
// it: the earlier made, nothing is sent and the caller keeps the new one for a press of its own;
// the earlier not made, the new one goes out; nothing told, nothing goes out.
TEST_F(ChangeGuardTest, AnotherChangeSettlesTheEarlierOneAndIsNeverTakenForIt)
{
    const struct {
        const char *name;
        QByteArray listedAfter; // the list after the first answer was lost
        int listedStatus;
        ChangeOutcome outcome;
        bool sent;
        Appeared earlier;
    } cases[] = {
        {"the earlier landed", "[1,2]", 200, ChangeOutcome::earlierFoundDone, false, Appeared::yes},
        {"the earlier did not land", "[1]", 200, ChangeOutcome::done, true, Appeared::no},
        {"the server cannot be read", "<html>down</html>", 500, ChangeOutcome::unknown, false, Appeared::cannotTell},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        guard.forgetAll();
        listing("[1]");
        adding({.drop = true});
        ASSERT_EQ(add(QStringLiteral("250")).outcome, ChangeOutcome::unknown);

        listing(c.listedAfter, c.listedStatus);
        adding({.status = 201, .body = "{\"id\":3}"});
        const GuardedChange<HttpResponse> corrected = add(QStringLiteral("260"));
        EXPECT_EQ(corrected.outcome, c.outcome);
        EXPECT_EQ(corrected.sent, c.sent);
        EXPECT_EQ(corrected.earlier, QStringLiteral("250"));
        EXPECT_EQ(corrected.earlierSeen, c.earlier);
        EXPECT_EQ(posts(), c.sent ? 2 : 1);
        // The corrected change is still to be made: a second press sends it (or, while nothing
        // can be told, keeps waiting on the earlier one).
        EXPECT_EQ(guard.inDoubt(QStringLiteral("notes/add")), c.earlier == Appeared::cannotTell);
        if (c.earlier == Appeared::yes) {
            listing("[1,2]");
            const GuardedChange<HttpResponse> again = add(QStringLiteral("260"));
            EXPECT_EQ(again.outcome, ChangeOutcome::done);
            EXPECT_TRUE(again.earlier.isEmpty());
            EXPECT_EQ(posts(), 2);
            ASSERT_EQ(server.requests().constLast().body, QByteArray("{\"text\":\"260\"}"));
        }
    }
}

// A lasting guard is one per name for the life of the process: a form made anew finds the
// doubt its earlier self left.
// A like record found for a new note may be another device's: the look names it and nothing is
// sent until the user's word, which the next press follows without reading the server for it:
// "mine", nothing is sent; "not mine", the note goes out once.
TEST_F(ChangeGuardTest, ALikeRecordWaitsForItsUsersWord)
{
    for (const Appeared word : {Appeared::yes, Appeared::no}) {
        SCOPED_TRACE(word == Appeared::yes ? "that is mine" : "not mine");
        server.clearRequests();
        guard.forgetAll();
        listing("[1,2]");
        adding({.drop = true});
        ASSERT_EQ(add(QStringLiteral("tea"), true).outcome, ChangeOutcome::unknown);

        listing("[1,2,3]");
        adding({.status = 201, .body = "{\"id\":4}"});
        const GuardedChange<HttpResponse> looked = add(QStringLiteral("tea"), true);
        EXPECT_EQ(looked.outcome, ChangeOutcome::unknown);
        EXPECT_FALSE(looked.sent);
        EXPECT_EQ(guard.likeRecordIn(QStringLiteral("notes/add")), QStringLiteral("#3"));

        guard.decide(QStringLiteral("notes/add"), word);
        listing("<html>down</html>", 500); // the word is taken without reading the server
        const GuardedChange<HttpResponse> settled = add(QStringLiteral("tea"), true);
        EXPECT_EQ(settled.outcome, word == Appeared::yes ? ChangeOutcome::foundDone : ChangeOutcome::done);
        EXPECT_EQ(settled.sent, word == Appeared::no);
        EXPECT_EQ(posts(), word == Appeared::yes ? 1 : 2);
        EXPECT_FALSE(guard.inDoubt(QStringLiteral("notes/add")));
    }
}

// The notice follows the guard's doubts and keeps what became of a change until the user acts;
// settled by hand with nothing to press, the user's word settles the doubt alone.
TEST_F(ChangeGuardTest, ANoticeShowsADoubtUntilItsUserSettlesIt)
{
    ChangeNotice notice(guard, {QStringLiteral("notes/")});
    listing("[1]");
    adding({.drop = true});
    const GuardedChange<HttpResponse> lost = add(QStringLiteral("250"));
    notice.tell(lost);
    EXPECT_TRUE(notice.inDoubt());
    EXPECT_EQ(notice.change(), QStringLiteral("250"));
    EXPECT_EQ(notice.message(), QString()) << "the doubt itself says it may have been saved";

    // Nothing tells: the word "still cannot tell" stays, then "it was saved" ends the doubt.
    listing("<html>down</html>", 500);
    test::run(notice.lookAgainAsync());
    EXPECT_TRUE(notice.inDoubt());
    EXPECT_EQ(notice.message(), QStringLiteral("change_still_cannot_tell"));
    test::run(notice.settleByHand(Appeared::yes));
    EXPECT_FALSE(notice.inDoubt());
    EXPECT_EQ(notice.message(), QStringLiteral("change_taken_as_saved"));
    EXPECT_EQ(posts(), 1);

    // A look that shows it not made ends the doubt, and the press that follows sends it.
    listing("[1]");
    ASSERT_EQ(add(QStringLiteral("260")).outcome, ChangeOutcome::unknown);
    test::run(notice.lookAgainAsync());
    EXPECT_FALSE(notice.inDoubt());
    EXPECT_EQ(notice.message(), QStringLiteral("change_not_saved_press_again"));
    notice.dismiss();
    EXPECT_EQ(notice.message(), QString());

    // What became of an earlier change stays until the user acts.
    listing("[1]");
    adding({.drop = true});
    ASSERT_EQ(add(QStringLiteral("270")).outcome, ChangeOutcome::unknown);
    listing("[1,5]");
    const GuardedChange<HttpResponse> other = add(QStringLiteral("280"));
    notice.tell(other);
    EXPECT_EQ(notice.message(), QStringLiteral("change_earlier_found_saved"));
    ChangeNotice elsewhere(guard, {QStringLiteral("other/")});
    ASSERT_EQ(add(QStringLiteral("290")).outcome, ChangeOutcome::unknown);
    EXPECT_TRUE(notice.inDoubt());
    EXPECT_FALSE(elsewhere.inDoubt()) << "a notice shows the areas it covers only";
}

TEST_F(ChangeGuardTest, ALastingGuardIsTheSameForItsName)
{
    ChangeGuard &first = lastingChangeGuard(QStringLiteral("notes"));
    EXPECT_EQ(&first, &lastingChangeGuard(QStringLiteral("notes")));
    EXPECT_NE(&first, &lastingChangeGuard(QStringLiteral("other notes")));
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

// A look soon after the answer was lost keeps the doubt whatever it shows: a change not shown
// yet may still be on its way. Only settle (or forget) drops it.
TEST_F(ChangeGuardTest, ALookLeavesTheDoubtWhereASettleDropsIt)
{
    const QString key = QStringLiteral("notes/add");
    const struct {
        const char *name;
        QByteArray listed;
        int status;
        Appeared seen;
    } cases[] = {
        {"shown", "[1,2]", 200, Appeared::yes},
        {"not shown", "[1]", 200, Appeared::no},
        {"unreadable", "<html>down</html>", 500, Appeared::cannotTell},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        guard.forgetAll();
        listing("[1]");
        adding({.drop = true});
        ASSERT_EQ(add().outcome, ChangeOutcome::unknown);

        listing(c.listed, c.status);
        EXPECT_EQ(test::run(guard.look(key)), c.seen);
        EXPECT_TRUE(guard.inDoubt(key)) << "a look dropped the doubt";
        EXPECT_EQ(test::run(guard.settle(key)), c.seen);
        EXPECT_EQ(guard.inDoubt(key), c.seen == Appeared::cannotTell);
    }
    EXPECT_EQ(test::run(guard.look(QStringLiteral("never sent"))), Appeared::no);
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
