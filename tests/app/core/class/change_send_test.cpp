#include "app/core/class/change_guard.h"

#include "app/core/class/crud.h"
#include "app/core/services/session_service.h"
#include "app/data/datasource/remote/pos/pos_shortcut_remote_datasource.h"
#include "support/held_look_ups.h"
#include "support/loopback_server.h"
#include "support/note_list.h"
#include "support/test_env.h"

#include <gtest/gtest.h>

namespace {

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

} // namespace
