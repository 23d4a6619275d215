#include "app/core/class/change_guard.h"

#include "app/core/class/change_record.h"
#include "app/core/class/crud.h"
#include "app/core/services/session_service.h"
#include "app/data/datasource/remote/pos/pos_shortcut_remote_datasource.h"
#include "support/held_look_ups.h"
#include "support/loopback_server.h"
#include "support/note_list.h"
#include "support/test_env.h"

#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>

namespace {

// Lists the notes, then adds one: a send that awaits something before it builds its request.
QCoro::Task<JsonResult> addAfterAListing(CrudJson *crud, QString url, kit::Json body)
{
    HttpRequest listing{"GET", QUrl(url), {}, {}, nullptr, kRequestTimeLimitMs};
    const HttpResponse listed = co_await sendHttp(std::move(listing));
    Q_UNUSED(listed);
    co_return co_await crud->postData(url, body);
}

// Notes added through the JSON request class, which tests reachability before it sends, by a
// guard; and the till's keyboard shortcuts, saved without a guard.
class ChangeSendTest : public ::testing::Test
{
protected:
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};
    test::NoteList notes{server};
    ChangeGuard guard{QStringLiteral("sent notes")};
    CrudJson crud;

    QCoro::Task<GuardedChange<JsonResult>> add(const QString &text)
    {
        const kit::Json body = {{"text", text.toStdString()}};
        auto request = [crud = &crud, url = notes.url(), body]() { return crud->postData(url, body); };
        return guard.send(ChangeKey(QStringLiteral("notes/add"), text), notes.probe(), request);
    }

    int shortcutSaves() const
    {
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.method == QStringLiteral("PUT") && r.path.endsWith(QStringLiteral("/settings/shortcuts"));
        return n;
    }
};

// The till saves its keyboard shortcuts while a note's send waits on the reachability test: the
// shortcuts go out at once, never held back, and the guard looks at the note's own request.
TEST_F(ChangeSendTest, AChangeRacingAGuardedOneGoesOutAndTheGuardedOneIsItsOwnRequest)
{
    const struct {
        const char *name;
        bool inDoubt; // the same note, its answer lost, landed
        ChangeOutcome outcome;
    } cases[] = {
        {"pressed again after a lost answer", true, ChangeOutcome::foundDone},
        {"nothing in doubt", false, ChangeOutcome::done},
    };
    server.on(QStringLiteral("PUT"), QStringLiteral("/api/pos/v1/settings/shortcuts"), 200, R"({"success":true,"data":[]})");
    PosShortcutModel pay;
    pay.actionKey = QStringLiteral("pay");
    pay.shortcut = QStringLiteral("F9");
    pay.isEnabled = true;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server.clearRequests();
        guard.forgetAll();
        notes.listing("[1]");
        if (c.inDoubt) {
            notes.adding({.drop = true});
            ASSERT_EQ(test::run(add(QStringLiteral("tea"))).outcome, ChangeOutcome::unknown);
            notes.listing("[1,2]");
        }
        notes.adding({.status = 201, .body = "{\"id\":3}"});

        test::HeldLookUps lookUps;
        QCoro::Task<GuardedChange<JsonResult>> note = add(QStringLiteral("tea"));
        ASSERT_FALSE(note.isReady());
        const Result<QList<PosShortcutModel>> saved = test::run(PosShortcutRemoteDataSource().updateShortcuts({pay}));
        EXPECT_TRUE(saved.isSuccess()) << "the shortcuts were held back";
        EXPECT_EQ(shortcutSaves(), 1);

        lookUps.release();
        const GuardedChange<JsonResult> sent = test::run(std::move(note));
        EXPECT_EQ(sent.outcome, c.outcome);
        EXPECT_TRUE(sent.earlier.isEmpty()) << "the note was taken for another change";
        EXPECT_EQ(notes.posts(), 1) << "the note was posted twice";
        EXPECT_EQ(shortcutSaves(), 1);
        EXPECT_FALSE(guard.inDoubt(QStringLiteral("notes/add")));
    }
}

// A look started for one user's doubt settles that doubt, whoever is signed in when the server's
// answer comes: another user's doubt in the same area stays. So does the look a press again makes
// before it sends.
TEST_F(ChangeSendTest, ALookSettlesTheDoubtOfTheUserItWasStartedFor)
{
    const auto signIn = [](const QString &name, qint64 id) {
        test::run(SessionService::clearStaffSession());
        ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee(QStringLiteral("token of ") + name, name, id, 7)));
    };
    const QString area = QStringLiteral("notes/add");
    for (const bool pressedAgain : {false, true}) {
        SCOPED_TRACE(pressedAgain ? "pressed again" : "looked again");
        // Each user's note lost, not made.
        notes.listing("[1]");
        notes.adding({.drop = true});
        for (const auto &[name, id] : {std::pair{QStringLiteral("badr"), 12}, std::pair{QStringLiteral("amira"), 11}}) {
            signIn(name, id);
            guard.forgetAll();
            ASSERT_EQ(test::run(add(name)).outcome, ChangeOutcome::unknown);
        }

        // Amira's look waits on the server's answer (her note shows in it) while badr signs in.
        server.clearRequests();
        notes.listing({.body = {}, .pieces = {"[1,", "2]"}});
        std::optional<QCoro::Task<Appeared>> looking;
        std::optional<QCoro::Task<GuardedChange<JsonResult>>> pressing;
        if (pressedAgain)
            pressing.emplace(add(QStringLiteral("amira")));
        else
            looking.emplace(guard.settle(area));
        ASSERT_TRUE(test::waitUntil([this] { return server.requestCount() > 0; }));
        signIn(QStringLiteral("badr"), 12);
        server.releasePiece();
        if (pressedAgain)
            EXPECT_EQ(test::run(std::move(*pressing)).outcome, ChangeOutcome::foundDone);
        else
            EXPECT_EQ(test::run(std::move(*looking)), Appeared::yes);

        EXPECT_TRUE(guard.inDoubt(area)) << "badr's doubt was settled by amira's look";
        EXPECT_EQ(guard.doubtIn(area)->label, QStringLiteral("badr"));
        signIn(QStringLiteral("amira"), 11);
        EXPECT_FALSE(guard.inDoubt(area)) << "amira's doubt was left";
        EXPECT_EQ(notes.posts(), 0);
    }
}

// A guarded change sent through the request class that adds the bearer token, with what its form
// held as the user typed it: the record of changes in doubt keeps those values (a form opened
// anew after a restart holds them) and nothing else the request carried: no token, no header, no
// field of the body the form did not give, while the request is on its way and once its answer
// is lost.
TEST_F(ChangeSendTest, TheRecordHoldsTheFormAsTypedAndNoTokenHeaderOrOtherPartOfTheRequest)
{
    const QString token = QStringLiteral("tok-7f3a9c-secret");
    ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee(token, QStringLiteral("amira"), 11, 7)));
    struct Seen {
        std::mutex guard;
        QByteArray record;
    };
    auto seen = std::make_shared<Seen>();
    notes.listing("[1]");
    server.on(QStringLiteral("POST"), QStringLiteral("/notes"), [seen, file = ChangeRecord::defaultFile()](const test::RecordedRequest &) {
        QFile record(file);
        const std::lock_guard lock(seen->guard);
        if (record.open(QIODevice::ReadOnly))
            seen->record = record.readAll();
        return test::ScriptedReply{.drop = true};
    });
    const kit::Json body = {{"text", "field-value-5521"}, {"amount", 8821.25}, {"account", "acct-3307"}};
    auto request = [crud = &crud, url = notes.url(), body]() { return crud->postData(url, body); };
    ChangeKey key(QStringLiteral("notes/add"), QStringLiteral("a note"));
    key.form = {{"text", "field-value-5521"}, {"amount", "8821.25"}};
    const GuardedChange<JsonResult> sent = test::run(guard.send(key, notes.probe(), request));
    ASSERT_EQ(sent.outcome, ChangeOutcome::unknown);
    ASSERT_EQ(server.requests().last().header(QStringLiteral("Authorization")), QStringLiteral("Bearer ") + token)
        << "the request class did not add the token";

    QFile record(ChangeRecord::defaultFile());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const std::lock_guard lock(seen->guard);
    const struct {
        const char *when;
        QByteArray bytes;
    } moments[] = {{"on its way", seen->record}, {"in doubt", record.readAll()}};
    for (const auto &moment : moments) {
        SCOPED_TRACE(moment.when);
        ASSERT_TRUE(moment.bytes.contains("notes/add")) << "the change is not in the record";
        EXPECT_TRUE(moment.bytes.contains("field-value-5521") && moment.bytes.contains("8821.25")) << "the form's values are not kept";
        for (const QByteArray &secret : {token.toUtf8(), QByteArray("Authorization"), QByteArray("authorization"), QByteArray("Bearer"),
                                         QByteArray("3307")})
            EXPECT_FALSE(moment.bytes.contains(secret)) << secret.toStdString() << " is in the record: " << moment.bytes.toStdString();
    }
    EXPECT_EQ(guard.keptForm(QStringLiteral("notes/add")), key.form);
}

// A guarded change whose call awaits something before it builds its request goes out unlooked-at,
// and the log says so; one that builds its request first is not told of.
TEST_F(ChangeSendTest, AChangeThatAwaitsBeforeItBuildsItsRequestIsLogged)
{
    const QString warning = QStringLiteral("a guarded change awaited something before it built its request");
    notes.listing("[1]");
    notes.adding({.status = 201, .body = "{\"id\":2}"});
    for (const bool awaitsFirst : {true, false}) {
        SCOPED_TRACE(awaitsFirst ? "awaits first" : "builds first");
        server.clearRequests();
        test::LogCapture log;
        auto request = [crud = &crud, url = notes.url(), awaitsFirst]() {
            const kit::Json body = {{"text", "tea"}};
            return awaitsFirst ? addAfterAListing(crud, url, body) : crud->postData(url, body);
        };
        const GuardedChange<JsonResult> sent = test::run(guard.send(ChangeKey(QStringLiteral("notes/add"), QStringLiteral("tea")), notes.probe(), request));
        EXPECT_EQ(sent.outcome, ChangeOutcome::done);
        EXPECT_EQ(notes.posts(), 1);
        EXPECT_EQ(log.count(warning), awaitsFirst ? 1 : 0) << log.text().toStdString();
    }
}

} // namespace
