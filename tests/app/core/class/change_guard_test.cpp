#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"

#include "app/core/services/session_service.h"
#include "support/auth_fixture.h"
#include "support/ended_save.h"
#include "kit/preferences_store.h"
#include "support/loopback_server.h"
#include "support/note_list.h"
#include "support/test_env.h"

#include <QBuffer>
#include <atomic>
#include <algorithm>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Adds the note "250", then (when it went out) a note about it.
QCoro::Task<HttpResponse> addWithFollowUp(QUrl url, int *followUps)
{
    HttpRequest first{"POST", url, {}, "{\"text\":\"250\"}", nullptr, kRequestTimeLimitMs};
    HttpResponse answer = co_await sendHttp(std::move(first));
    if (answer.withheld)
        co_return answer;
    ++*followUps;
    HttpRequest second{"POST", url, {}, "{\"text\":\"note of it\"}", nullptr, kRequestTimeLimitMs};
    co_await sendHttp(std::move(second));
    co_return answer;
}

// A request class that found no network: nothing went out.
QCoro::Task<HttpResponse> neverSent()
{
    HttpResponse none;
    none.error = QNetworkReply::HostNotFoundError;
    co_return none;
}

// A list of notes on the loopback server and a guard that adds to it.
class ChangeGuardTest : public ::testing::Test
{
protected:
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::NoteList notes{server};
    ChangeGuard guard{QStringLiteral("notes")};

    void listing(const QByteArray &ids, int status = 200) { notes.listing(ids, status); }
    void adding(test::ScriptedReply reply) { notes.adding(std::move(reply)); }
    int posts() const { return notes.posts(); }
    ChangeProbe<test::NoteIds> probe() const { return notes.probe(); }

    // Adds a note of `text`: the change is its text, in the one area of new notes.
    // `form`: what its form held, kept with the change.
    GuardedChange<HttpResponse> add(const QString &text = QStringLiteral("tea"), bool naming = false, const kit::Json &form = {})
    {
        return test::ended(test::run(press(text, QStringLiteral("notes/add"), naming, form)));
    }
    // The press that adds it from the form of `area`, left to run.
    QCoro::Task<GuardedChange<HttpResponse>> press(const QString &text, const QString &area, bool naming = false, const kit::Json &form = {})
    {
        const QUrl url(server.baseUrl() + QStringLiteral("/notes"));
        const QByteArray body = "{\"text\":\"" + text.toUtf8() + "\"}";
        auto request = [url, body]() { return sendHttp(HttpRequest{"POST", url, {}, body, nullptr, kRequestTimeLimitMs}); };
        auto created = [](const HttpResponse &r) { return changeOutcomeOf(r, 201); };
        ChangeKey key(area, text);
        key.form = form;
        return guard.send(key, notes.probe(naming), request, created);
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
        // A read of the screen's own that shows the like record settles nothing either.
        EXPECT_EQ(test::run(guard.settleIfMade(QStringLiteral("notes/add"))), Appeared::cannotTell);
        EXPECT_TRUE(guard.inDoubt(QStringLiteral("notes/add")));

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
    EXPECT_EQ(notice.answer(), QStringLiteral("change_still_cannot_tell"));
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

// "Send it anyway" on a screen that holds nothing to send again: the user's word alone never
// says "not saved". What a look at the server finds is told: found saved, not saved (enter it
// again), a like record named for the user's word (the doubt stays), or, when nothing can be
// read, that it may have been saved and to look at the list. Nothing is sent either way.
TEST_F(ChangeGuardTest, SendItAnywayWithNothingToSendTellsWhatALookFinds)
{
    const struct {
        const char *what;
        QByteArray listed;
        int status;
        bool naming;
        const char *told;
        bool stillInDoubt;
    } cases[] = {
        {"made", "[1,2]", 200, false, "change_found_saved", false},
        {"not made", "[1]", 200, false, "change_not_saved_enter_again", false},
        {"a like record", "[1,2]", 200, true, "", true},
        {"the list cannot be read", "<html>down</html>", 500, false, "change_may_be_saved_look_at_your_list", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        guard.forgetAll();
        ChangeNotice notice(guard, {QStringLiteral("notes/")});
        listing("[1]");
        adding({.drop = true});
        ASSERT_EQ(test::ended(test::run(press(QStringLiteral("250"), QStringLiteral("notes/add"), c.naming))).outcome, ChangeOutcome::unknown);
        const int sent = posts();

        listing(c.listed, c.status);
        test::run(notice.settleByHand(Appeared::no));
        EXPECT_EQ(notice.message(), QLatin1String(c.told));
        EXPECT_EQ(notice.inDoubt(), c.stillInDoubt);
        EXPECT_EQ(!notice.likeRecord().isEmpty(), c.naming);
        EXPECT_EQ(posts(), sent) << "something was sent";
    }
}

// Sent again on the user's word ("send it anyway", or "not mine: send mine" over a like record
// named) and its answer lost again, recorded or not: the change went out, so it is in doubt
// again and the notice says it may have been saved. Never "nothing was sent", and the new doubt
// is not settled behind the user's back.
TEST_F(ChangeGuardTest, AChangeSentAgainOnTheWordWhoseAnswerIsLostAgainIsInDoubtAgain)
{
    for (const bool likeRecord : {false, true}) {
        for (const bool recorded : {false, true}) {
            SCOPED_TRACE(std::string(likeRecord ? "not mine: send mine" : "send it anyway") + (recorded ? ", recorded" : ", not recorded"));
            guard.forgetAll();
            server.clearRequests();
            test::NoticeCapture told;
            ChangeNotice notice(guard, {QStringLiteral("notes/")});
            // The screen's own save: what it sends, and what became of it told on its notice.
            notice.setRetry([this, &notice, likeRecord]() -> QCoro::Task<void> {
                notice.tell(co_await press(QStringLiteral("tea"), QStringLiteral("notes/add"), likeRecord));
            });
            listing("[1,2]");
            adding({.drop = true});
            notice.tell(add(QStringLiteral("tea"), likeRecord));
            ASSERT_TRUE(notice.inDoubt());
            if (likeRecord) {
                listing("[1,2,3]");
                notice.tell(add(QStringLiteral("tea"), true));
                ASSERT_EQ(notice.likeRecord(), QStringLiteral("#3"));
            }

            // The note sent again is added (or not) and its answer dropped.
            server.on(QStringLiteral("POST"), QStringLiteral("/notes"), [this, recorded](const test::RecordedRequest &) {
                if (recorded)
                    listing("[1,2,3,4]");
                return test::ScriptedReply{.drop = true};
            });
            listing("[1,2,3]");
            told.clear();
            test::run(notice.settleByHand(Appeared::no));
            EXPECT_EQ(posts(), 2) << "sent again once";
            EXPECT_TRUE(notice.inDoubt()) << "what was sent this time may have been saved";
            EXPECT_TRUE(notice.likeRecord().isEmpty());
            EXPECT_EQ(notice.message(), QString()) << notice.message().toStdString();
            EXPECT_TRUE(told.has(feedback::Kind::lastingNotice, "warning", "change_may_have_been_saved"));
            for (const char *never : {"change_not_saved_enter_again", "change_not_saved_press_again", "change_taken_as_saved"}) {
                EXPECT_FALSE(std::any_of(told.notices().cbegin(), told.notices().cend(),
                                         [never](const feedback::Notice &n) { return n.message == QLatin1String(never); }))
                    << never;
            }

            // The doubt is the one sent this time: a look finds it as the server holds it.
            test::run(notice.lookAgainAsync());
            EXPECT_EQ(notice.inDoubt(), recorded && likeRecord) << "a like record found waits for the word";
            EXPECT_EQ(posts(), 2);
        }
    }
}

// "Still cannot tell" is answered once a like record is named: the question replaces the older
// line, whether the record is named by a look or by the next press (which tells its own outcome).
TEST_F(ChangeGuardTest, ALikeRecordsQuestionReplacesTheCannotTellLine)
{
    enum class Then { look, press };
    for (const Then then : {Then::look, Then::press}) {
        SCOPED_TRACE(then == Then::look ? "named by a look" : "named by a press");
        guard.forgetAll();
        server.clearRequests();
        ChangeNotice notice(guard, {QStringLiteral("notes/")});
        listing("[1,2]");
        adding({.drop = true});
        notice.tell(add(QStringLiteral("tea"), true));
        listing("<html>down</html>", 500);
        test::run(notice.lookAgainAsync());
        ASSERT_EQ(notice.answer(), QStringLiteral("change_still_cannot_tell"));

        listing("[1,2,3]");
        if (then == Then::look)
            test::run(notice.lookAgainAsync());
        else
            notice.tell(add(QStringLiteral("tea"), true));
        EXPECT_EQ(notice.likeRecord(), QStringLiteral("#3"));
        EXPECT_EQ(notice.answer(), QString()) << "no older line under the question";
        EXPECT_NE(notice.message(), QStringLiteral("change_still_cannot_tell")) << "no older line under the question";
        if (then == Then::look) {
            EXPECT_EQ(notice.message(), QString());
        }
        EXPECT_EQ(posts(), 1);
    }
}

// A notice says one thing: when a look answers, what it said before goes. Each outcome of a look
// from the notice of the change's form and from its list, after an earlier look that told
// something else: found (settled: only what became of it), not made (settled: only that; kept for
// its form: that, in place of "it may have been saved"), a like record (only its question) and
// cannot tell (that, in place of "it may have been saved").
TEST_F(ChangeGuardTest, WhatANoticeSaysAfterALookIsTheLooksAnswerAlone)
{
    const kit::Json typed = {{"text", "tea"}};
    const struct {
        const char *name;
        QByteArray before;   // what the server lists for the earlier look (500: down)
        QByteArray listed;   // and for this one
        bool naming;         // the look names a like record
        bool besideItsForm;
        bool inDoubt;
        const char *answer;  // in place of "it may have been saved"
        const char *likeRecord;
        const char *message; // below the doubt, or alone once it is settled
    } cases[] = {
        {"found", "500", "[1,5]", false, true, false, "", "", "change_taken_as_saved"},
        {"not made, beside its form", "500", "[1]", false, true, false, "", "", "change_not_saved_press_again"},
        {"not made, from its list", "500", "[1]", false, false, true, "change_not_saved_open_its_form", "", ""},
        {"a like record", "500", "[1,5]", true, false, true, "", "#5", ""},
        {"cannot tell", "[1]", "500", false, false, true, "change_still_cannot_tell", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        guard.forgetAll();
        ChangeNotice notice(guard, {QStringLiteral("notes/")});
        listing("[1]");
        adding({.drop = true});
        notice.tell(add(QStringLiteral("tea"), c.naming, typed));
        ASSERT_TRUE(notice.inDoubt());
        // The earlier look told something of its own.
        const auto list = [this](const QByteArray &ids) { ids == "500" ? listing("<html>down</html>", 500) : listing(ids); };
        list(c.before);
        test::run(notice.lookAgainAsync(false));
        ASSERT_TRUE(notice.inDoubt());
        ASSERT_FALSE(notice.answer().isEmpty());

        list(c.listed);
        test::run(notice.lookAgainAsync(c.besideItsForm));
        EXPECT_EQ(notice.inDoubt(), c.inDoubt);
        EXPECT_EQ(notice.answer(), QString::fromLatin1(c.answer));
        EXPECT_EQ(notice.likeRecord(), QString::fromLatin1(c.likeRecord));
        EXPECT_EQ(notice.message(), QString::fromLatin1(c.message));
        EXPECT_EQ(posts(), 1) << "a look sends nothing";
        server.clearRequests();
    }
}

// A lasting guard is one per name for the life of the process: a form made anew finds the
// doubt its earlier self left.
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
// yet may still be on its way. Only settle (or forget) drops it. A read a screen makes of its own
// accord drops it only when it shows the change made (settleIfMade).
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
        EXPECT_EQ(test::run(guard.settleIfMade(key)), c.seen);
        EXPECT_EQ(guard.inDoubt(key), c.seen != Appeared::yes) << "dropped by a read that showed nothing new";
        if (c.seen == Appeared::yes)
            continue;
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

// The change is the request that goes out: a file uploaded under the name of the one in doubt
// but with other bytes is another change (its earlier is settled first, never "found saved"),
// the same bytes the same change.
TEST_F(ChangeGuardTest, AFileIsItsBytesNotItsName)
{
    const QUrl url(server.baseUrl() + QStringLiteral("/notes"));
    const auto upload = [this, url](const QByteArray &bytes) {
        auto request = [url, bytes]() {
            MultipartForm form;
            form.addField(QStringLiteral("title"), "receipt");
            auto *file = new QBuffer;
            file->setData(bytes);
            file->open(QIODevice::ReadOnly);
            form.addFile(QStringLiteral("file"), QStringLiteral("receipt.pdf"), file);
            HttpRequest http{"POST", url, {}, {}, nullptr, kRequestTimeLimitMs};
            form.into(http);
            return sendHttp(std::move(http));
        };
        return test::ended(test::run(guard.send(ChangeKey(QStringLiteral("notes/add"), QStringLiteral("receipt.pdf")), probe(), request,
                                                [](const HttpResponse &r) { return changeOutcomeOf(r, 201); })));
    };
    listing("[1]");
    adding({.drop = true});
    ASSERT_EQ(upload("first bytes").outcome, ChangeOutcome::unknown);
    const QList<test::FormPart> parts = server.requests().constLast().parts;
    const auto file = std::find_if(parts.cbegin(), parts.cend(), [](const test::FormPart &part) { return part.name == QStringLiteral("file"); });
    ASSERT_NE(file, parts.cend());
    EXPECT_EQ(file->filename, QStringLiteral("receipt.pdf"));
    EXPECT_EQ(file->content, QByteArray("first bytes")) << "the file went out whole, read for its print";

    listing("[1,2]");
    adding({.status = 201, .body = "{\"id\":3}"});
    const GuardedChange<HttpResponse> other = upload("other bytes");
    EXPECT_EQ(other.outcome, ChangeOutcome::earlierFoundDone);
    EXPECT_EQ(other.earlier, QStringLiteral("receipt.pdf"));
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(upload("other bytes").outcome, ChangeOutcome::done) << "pressed again, it goes out as a change of its own";
    EXPECT_EQ(posts(), 2);

    adding({.drop = true});
    ASSERT_EQ(upload("third bytes").outcome, ChangeOutcome::unknown);
    listing("[1,2,3,4]");
    EXPECT_EQ(upload("third bytes").outcome, ChangeOutcome::foundDone);
    EXPECT_EQ(posts(), 3);
}

// Only the first changing request of a guarded send is the change: a read before it and the
// requests after it pass untouched. A send that never puts its change on the wire settles
// nothing.
TEST_F(ChangeGuardTest, TheFirstChangingRequestIsTheChangeAndAnUnsentOneSettlesNothing)
{
    listing("[1]");
    adding({.drop = true});
    ASSERT_EQ(add(QStringLiteral("250")).outcome, ChangeOutcome::unknown);

    // The same press, with a follow-up request after it: the earlier landed, nothing goes out
    // (the follow-up neither, being the request class's own).
    listing("[1,2]");
    adding({.status = 201, .body = "{\"id\":3}"});
    const QUrl url(server.baseUrl() + QStringLiteral("/notes"));
    int followUps = 0;
    auto twice = [url, &followUps]() { return addWithFollowUp(url, &followUps); };
    const auto created = [](const HttpResponse &r) { return changeOutcomeOf(r, 201); };
    const GuardedChange<HttpResponse> same = test::ended(test::run(guard.send(ChangeKey(QStringLiteral("notes/add")), probe(), twice, created)));
    EXPECT_EQ(same.outcome, ChangeOutcome::foundDone);
    EXPECT_FALSE(same.sent);
    EXPECT_FALSE(same.answer.outcomeUnknown()) << "what was kept back is no unknown outcome";
    EXPECT_EQ(posts(), 1);
    EXPECT_EQ(followUps, 0);

    // Nothing in doubt: the change and its follow-up both go out.
    EXPECT_EQ(test::run(guard.send(ChangeKey(QStringLiteral("notes/add")), probe(), twice, created)).outcome, ChangeOutcome::done);
    EXPECT_EQ(posts(), 3);
    EXPECT_EQ(followUps, 1);

    // Offline: the request never reaches the wire, the doubt stays as it was.
    adding({.drop = true});
    ASSERT_EQ(add(QStringLiteral("270")).outcome, ChangeOutcome::unknown);
    auto offline = []() { return neverSent(); };
    const GuardedChange<HttpResponse> unsent = test::ended(test::run(guard.send(ChangeKey(QStringLiteral("notes/add")), probe(), offline, created)));
    EXPECT_EQ(unsent.outcome, ChangeOutcome::refused);
    EXPECT_FALSE(unsent.sent);
    EXPECT_TRUE(guard.inDoubt(QStringLiteral("notes/add")));
}

// A doubt is its user's: another user signed in after a sign-out neither sees it nor is held up
// by it (their own change goes out once, with no word of the earlier), and it is there again
// when its owner signs in.
TEST_F(ChangeGuardTest, ADoubtBelongsToTheUserWhoMadeIt)
{
    ChangeGuard &lasting = lastingChangeGuard(QStringLiteral("owned notes"));
    const QUrl url(server.baseUrl() + QStringLiteral("/notes"));
    const auto addAs = [&](const QString &text) {
        const QByteArray body = "{\"text\":\"" + text.toUtf8() + "\"}";
        auto request = [url, body]() { return sendHttp(HttpRequest{"POST", url, {}, body, nullptr, kRequestTimeLimitMs}); };
        return test::ended(test::run(lasting.send(ChangeKey(QStringLiteral("notes/add"), text), probe(), request,
                                                  [](const HttpResponse &r) { return changeOutcomeOf(r, 201); })));
    };
    const auto signIn = [](const QString &name, qint64 id) {
        ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee(QStringLiteral("token of ") + name, name, id, 7)));
    };
    signIn(QStringLiteral("amira"), 11);
    listing("[1]");
    adding({.drop = true});
    ASSERT_EQ(addAs(QStringLiteral("250")).outcome, ChangeOutcome::unknown);
    ASSERT_TRUE(lasting.inDoubt(QStringLiteral("notes/add")));
    ChangeNotice notice(lasting, {QStringLiteral("notes/")});
    EXPECT_EQ(notice.change(), QStringLiteral("250"));

    test::run(SessionService::clearStaffSession());
    EXPECT_FALSE(lasting.anyInDoubt()) << "signed out, nobody's doubt shows";
    signIn(QStringLiteral("badr"), 12);
    EXPECT_FALSE(lasting.inDoubt(QStringLiteral("notes/add")));
    EXPECT_FALSE(notice.inDoubt()) << "nor does the screen's notice show it";
    // Another user's word settles nothing of it.
    lasting.decide(QStringLiteral("notes/add"), Appeared::no);
    listing("[1,2]");
    adding({.status = 201, .body = "{\"id\":3}"});
    const GuardedChange<HttpResponse> theirs = addAs(QStringLiteral("90"));
    EXPECT_EQ(theirs.outcome, ChangeOutcome::done);
    EXPECT_TRUE(theirs.earlier.isEmpty()) << "no word of the other user's change";
    EXPECT_EQ(posts(), 2);
    lasting.forgetAll();

    test::run(SessionService::clearStaffSession());
    signIn(QStringLiteral("amira"), 11);
    ASSERT_TRUE(lasting.inDoubt(QStringLiteral("notes/add"))) << "back with its owner";
    EXPECT_TRUE(notice.inDoubt());
    EXPECT_EQ(addAs(QStringLiteral("250")).outcome, ChangeOutcome::foundDone);
    EXPECT_EQ(posts(), 2);
}

// A second press of a form whose change is on its way (its answer not back yet, or its look at an
// earlier doubt still reading the server) sends nothing, whatever it would send, and is told so;
// the first press's change goes on alone. Another form's change goes out meanwhile.
TEST_F(ChangeGuardTest, APressWhileTheFormsChangeIsOnItsWaySendsNothing)
{
    const struct {
        const char *name;
        bool doubtBefore; // a lost answer of the note is in doubt: the first press looks for it first
        const char *again;
        const char *area;
        int posts;
        ChangeOutcome second;
    } cases[] = {
        {"the same note pressed again", false, "tea", "notes/add", 1, ChangeOutcome::onItsWay},
        {"another note from the same form", false, "coffee", "notes/add", 1, ChangeOutcome::onItsWay},
        {"pressed again while the first looks for its doubt", true, "tea", "notes/add", 1, ChangeOutcome::onItsWay},
        {"a note from another form", false, "tea", "notes/other", 2, ChangeOutcome::done},
    };
    // The first press is held where it waits on the server: at its look, or at its answer.
    std::atomic<bool> holding = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        guard.forgetAll();
        holding = false;
        listing("[1]");
        if (c.doubtBefore) {
            adding({.drop = true});
            ASSERT_EQ(add().outcome, ChangeOutcome::unknown);
        }
        holding = true;
        const bool holdLook = c.doubtBefore;
        server.on(QStringLiteral("GET"), QStringLiteral("/notes"), [&holding, holdLook](const test::RecordedRequest &) {
            return holding && holdLook ? test::ScriptedReply{.pieces = {"[", "1]"}} : test::ScriptedReply{.body = "[1]"};
        });
        server.on(QStringLiteral("POST"), QStringLiteral("/notes"), [&holding, holdLook](const test::RecordedRequest &) {
            return holding && !holdLook ? test::ScriptedReply{.status = 201, .pieces = {"{", "}"}} : test::ScriptedReply{.status = 201, .body = "{}"};
        });
        server.clearRequests();
        test::NoticeCapture notices;

        QCoro::Task<GuardedChange<HttpResponse>> first = press(QStringLiteral("tea"), QStringLiteral("notes/add"));
        // Held: its look, or its note after the list it read first.
        ASSERT_TRUE(server.waitForRequests(holdLook ? 1 : 2)) << "the first press is not at the server";
        QCoro::Task<GuardedChange<HttpResponse>> second = press(QString::fromUtf8(c.again), QString::fromUtf8(c.area));
        const bool told = notices.has(feedback::Kind::infoSnackbar, QStringLiteral("info"), QStringLiteral("change_on_its_way"));
        EXPECT_EQ(told, c.second == ChangeOutcome::onItsWay);
        holding = false;
        server.releasePiece();

        const GuardedChange<HttpResponse> firstDone = test::run(std::move(first));
        const GuardedChange<HttpResponse> secondDone = test::run(std::move(second));
        EXPECT_EQ(firstDone.outcome, ChangeOutcome::done);
        EXPECT_EQ(secondDone.outcome, c.second);
        EXPECT_EQ(secondDone.sent, c.second == ChangeOutcome::done);
        EXPECT_EQ(posts(), c.posts);
        EXPECT_FALSE(guard.anyInDoubt());
    }
}

// The save a press belongs to goes on after its answer (a reload, its message, its leaving): until
// its caller lets its answer go, another press there sends nothing; after that a press is a change
// of its own.
TEST_F(ChangeGuardTest, AFormsChangeIsOnItsWayUntilItsSaveEnds)
{
    listing("[1]");
    adding({.status = 201, .body = "{}"});
    std::optional<GuardedChange<HttpResponse>> saving = test::run(press(QStringLiteral("tea"), QStringLiteral("notes/add")));
    ASSERT_EQ(saving->outcome, ChangeOutcome::done);
    EXPECT_EQ(add().outcome, ChangeOutcome::onItsWay) << "a press while the save still runs went out";
    EXPECT_EQ(posts(), 1);

    saving.reset();
    EXPECT_EQ(add().outcome, ChangeOutcome::done);
    EXPECT_EQ(posts(), 2);
}

TEST_F(ChangeGuardTest, ResultsOfTheRequestClassesReadAsOutcomes)
{
    EXPECT_EQ(changeOutcomeOf(JsonResult(kit::Json::object())), ChangeOutcome::done);
    EXPECT_EQ(changeOutcomeOf(JsonResult(fail(StatusRequest::serverfailure))), ChangeOutcome::refused);
    EXPECT_EQ(changeOutcomeOf(JsonResult(failUnanswered(StatusRequest::serverException))), ChangeOutcome::unknown);
}

} // namespace
