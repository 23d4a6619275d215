// The durable record of changes in doubt: a change is written before its request goes out and
// stays until it is settled, through a guard made again, a sign-out and a restart; its look is
// kept as data and reads the same after a restart; the file is its user's alone, holds no
// secret, and when damaged (at the start or while the application runs) is told and kept aside;
// a change it cannot take is not sent, and what was told of it goes once the record takes
// changes again.
#include "app/core/class/change_guard.h"
#include "app/core/class/change_notice.h"
#include "app/core/class/change_probes.h"
#include "app/core/class/change_record.h"

#include "app/core/localization/my_translation.h"
#include "app/core/services/session_service.h"
#include "app/routes/changes_in_doubt.h"
#include "kit/container.h"
#include "kit/json_file.h"
#include "kit/preferences_store.h"
#include "kit/translations.h"
#include "support/auth_fixture.h"
#include "support/ended_save.h"
#include "support/loopback_server.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QMap>
#include <QScopeGuard>
#include <atomic>
#include <gtest/gtest.h>

namespace {

const QString kArea = QStringLiteral("notes/add");
const QString kGuard = QStringLiteral("notes");

// The notes on the loopback server, listed by the reader "notes" as {id, text}.
QCoro::Task<std::optional<ListedRecords>> readNotes(QString url)
{
    HttpRequest listing{"GET", QUrl(url), {}, {}, nullptr, kRequestTimeLimitMs};
    const HttpResponse response = co_await sendHttp(std::move(listing));
    const std::optional<kit::Json> json = response.status == 200 ? kit::parseJson(response.body) : std::nullopt;
    if (!json || !json->is_array())
        co_return std::nullopt;
    ListedRecords notes;
    for (const kit::Json &note : *json)
        notes.append({note["id"].get<qint64>(), kit::fromStd(note["text"].get<std::string>())});
    co_return notes;
}

class ChangeRecordTest : public ::testing::Test
{
protected:
    test::LoopbackServer server;
    test::AppEnvironment env{server.baseUrl()};

    void SetUp() override
    {
        listed_readers::add(QStringLiteral("notes"), [url = server.baseUrl() + QStringLiteral("/notes")](const kit::Json &) -> ListedRecordsRead {
            return [url]() { return readNotes(url); };
        });
        signIn(QStringLiteral("amira"), 11);
    }

    static void signIn(const QString &name, qint64 id)
    {
        ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee(QStringLiteral("token of ") + name, name, id, 7)));
    }
    static void signOut() { test::run(SessionService::clearStaffSession()); }
    // The application started again on the same folders: the record is read from its file and
    // nothing of the earlier process's memory is left.
    static void restart() { kit::Container::instance().remove<ChangeRecord>(); }

    QString recordFile() const { return QDir(env.dir()).filePath(QStringLiteral("changes_in_doubt.json")); }
    void listing(const QByteArray &notes) { server.on(QStringLiteral("GET"), QStringLiteral("/notes"), 200, notes); }
    void adding(test::ScriptedReply reply) { server.on(QStringLiteral("POST"), QStringLiteral("/notes"), std::move(reply)); }
    int posts() const
    {
        int n = 0;
        for (const test::RecordedRequest &r : server.requests())
            n += r.method == QStringLiteral("POST");
        return n;
    }

    // Adds the note `text` through a guard of the name "notes", made for this press as a form
    // makes its own; its look is data (`asData`) or a bare read.
    // `form`: what the form held, kept with the change.
    GuardedChange<HttpResponse> add(const QString &text, bool asData = true, const kit::Json &form = {})
    {
        ChangeGuard guard(kGuard);
        const QUrl url(server.baseUrl() + QStringLiteral("/notes"));
        const QByteArray body = "{\"text\":\"" + text.toUtf8() + "\"}";
        auto request = [url, body]() { return sendHttp(HttpRequest{"POST", url, {}, body, nullptr, kRequestTimeLimitMs}); };
        ChangeProbe<ListedRecords> probe = asData ? change_probe::added(text, ListedReader{QStringLiteral("notes")})
                                                  : change_probe::added(text, [u = url.toString()]() { return readNotes(u); });
        auto created = [](const HttpResponse &r) { return changeOutcomeOf(r, 201); };
        ChangeKey key(kArea, text);
        key.form = form;
        return test::ended(test::run(guard.send(key, probe, request, created)));
    }
    static bool inDoubt() { return ChangeGuard(kGuard).inDoubt(kArea); }
};

// The roads a doubt outlives, each ending with the note held once: the guard made again (a form
// closed and opened), a sign-out with another user in and out, and a restart.
TEST_F(ChangeRecordTest, ADoubtOutlivesItsFormItsSignInAndTheProcess)
{
    const struct {
        const char *name;
        std::function<void()> between;
    } roads[] = {
        {"the form closed and opened again", [] {}},
        {"signed out, another user in and out, back",
         [] {
             signOut();
             signIn(QStringLiteral("badr"), 12);
             EXPECT_FALSE(inDoubt()) << "another user never sees it";
             ChangeGuard(kGuard).forgetAll();
             ChangeGuard(kGuard).decide(kArea, Appeared::no);
             signOut();
             signIn(QStringLiteral("amira"), 11);
         }},
        {"the application started again", [] { restart(); }},
    };
    for (const auto &road : roads) {
        SCOPED_TRACE(road.name);
        server.clearRequests();
        listing(R"([{"id":1,"text":"40"}])");
        adding({.drop = true});
        ASSERT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::unknown);
        // The note landed: the server holds it.
        listing(R"([{"id":1,"text":"40"},{"id":2,"text":"88"}])");
        road.between();
        ASSERT_TRUE(inDoubt());
        adding({.status = 201, .body = "{\"id\":3}"});
        const GuardedChange<HttpResponse> again = add(QStringLiteral("88"));
        // A like record is named for its owner's word: the look read the list after the road.
        EXPECT_EQ(again.outcome, ChangeOutcome::unknown);
        EXPECT_FALSE(again.sent);
        EXPECT_EQ(ChangeGuard(kGuard).likeRecordIn(kArea), QStringLiteral("#2"));
        ChangeGuard(kGuard).decide(kArea, Appeared::yes);
        EXPECT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::foundDone);
        EXPECT_EQ(posts(), 1) << "the note is held once";
        EXPECT_FALSE(inDoubt());
    }
}

// A look kept as data reads and judges after a restart as before it (made, not made); a look
// that is not data cannot tell after a restart, so nothing is sent until its user settles it.
TEST_F(ChangeRecordTest, ALookAfterARestartWorksAsBeforeItOrCannotTell)
{
    const struct {
        const char *name;
        bool asData;
        QByteArray listedAfter;
        Appeared seen;
    } cases[] = {
        {"data, landed", true, R"([{"id":1,"text":"40"},{"id":2,"text":"88"}])", Appeared::cannotTell},
        {"data, not landed", true, R"([{"id":1,"text":"40"}])", Appeared::no},
        {"data, another note landed", true, R"([{"id":1,"text":"40"},{"id":2,"text":"77"}])", Appeared::no},
        {"not data, landed", false, R"([{"id":1,"text":"40"},{"id":2,"text":"88"}])", Appeared::cannotTell},
        {"not data, not landed", false, R"([{"id":1,"text":"40"}])", Appeared::cannotTell},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChangeGuard(kGuard).forgetAll();
        listing(R"([{"id":1,"text":"40"}])");
        adding({.drop = true});
        ASSERT_EQ(add(QStringLiteral("88"), c.asData).outcome, ChangeOutcome::unknown);
        restart();
        listing(c.listedAfter);
        ChangeGuard guard(kGuard);
        EXPECT_EQ(test::run(guard.look(kArea)), c.seen);
        // A data look that found it names the note it took for the change.
        EXPECT_EQ(guard.likeRecordIn(kArea), c.asData && c.seen == Appeared::cannotTell ? QStringLiteral("#2") : QString());
        EXPECT_TRUE(guard.inDoubt(kArea)) << "a look keeps the doubt";
    }
}

// What its form held is kept with a change: after a restart a form opened anew finds it as it
// was sent. A change shown not made is told to be sent with save only where a form can hold it
// (its values kept, or sent by this process); otherwise it must be entered again, as it must when
// its user sends it anyway from a form that holds nothing. Looked at from a list, away from its
// form, a change whose values were kept stays with them for its form opened again.
TEST_F(ChangeRecordTest, AFormsValuesOutliveARestartOrItIsToldToBeEnteredAgain)
{
    const kit::Json typed = {{"amount", "٤٥"}, {"account", 4}, {"category", nullptr}, {"notes", "rent"}};
    const struct {
        const char *name;
        kit::Json form;
        bool restarted;
        bool sentAnyway;
        const char *told;
        bool besideItsForm = true;
    } cases[] = {
        {"its form kept, started again", typed, true, false, "change_not_saved_press_again"},
        {"its form kept, started again, looked at from its list", typed, true, false, "change_not_saved_open_its_form", false},
        {"its form kept, the same process, looked at from its list", typed, false, false, "change_not_saved_open_its_form", false},
        {"nothing kept, the same process", {}, false, false, "change_not_saved_press_again"},
        {"nothing kept, started again", {}, true, false, "change_not_saved_enter_again"},
        {"nothing kept, started again, looked at from its list", {}, true, false, "change_not_saved_enter_again", false},
        {"nothing kept, started again, sent anyway from an empty form", {}, true, true, "change_not_saved_enter_again"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChangeGuard(kGuard).forgetAll();
        server.clearRequests();
        listing(R"([{"id":1,"text":"40"}])");
        adding({.drop = true});
        ASSERT_EQ(add(QStringLiteral("45"), true, c.form).outcome, ChangeOutcome::unknown);
        if (c.restarted)
            restart();
        ChangeGuard guard(kGuard);
        EXPECT_EQ(guard.keptForm(kArea), c.form);
        ChangeNotice notice(guard, {kArea});
        notice.setRetry([] { return ChangeNotice::nothingToPress(); });
        test::run(c.sentAnyway ? notice.settleByHand(Appeared::no) : notice.lookAgainAsync(c.besideItsForm));
        // Kept for its form, the doubt stays with what was sent: that form's save looks and sends it.
        const bool keptForItsForm = !c.besideItsForm && !c.form.is_null();
        EXPECT_EQ(guard.inDoubt(kArea), keptForItsForm);
        EXPECT_EQ(guard.keptForm(kArea), keptForItsForm ? c.form : kit::Json());
        // Still in doubt, what the look told stands in place of "it may have been saved".
        EXPECT_EQ(keptForItsForm ? notice.answer() : notice.message(), QString::fromLatin1(c.told));
        EXPECT_EQ(keptForItsForm ? notice.message() : notice.answer(), QString());
        EXPECT_EQ(posts(), 1) << "nothing is sent from a form that holds nothing";
    }
}

// The change is in the record before its request goes out, and leaves it once its answer says
// what became of it.
TEST_F(ChangeRecordTest, AChangeIsWrittenBeforeItsRequestGoesOut)
{
    std::atomic<bool> writtenFirst = false;
    const QString file = recordFile();
    listing("[]");
    server.on(QStringLiteral("POST"), QStringLiteral("/notes"), [&writtenFirst, file](const test::RecordedRequest &) {
        QFile record(file);
        writtenFirst = record.open(QIODevice::ReadOnly) && record.readAll().contains("notes/add");
        return test::ScriptedReply{.status = 201, .body = "{\"id\":1}"};
    });
    EXPECT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::done);
    EXPECT_TRUE(writtenFirst);
    EXPECT_FALSE(inDoubt());
    QFile record(file);
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    EXPECT_FALSE(record.readAll().contains("notes/add")) << "the outcome known, the change leaves the record";
}

// The file is its user's alone and holds no secret: no token, no body, no field of the note.
TEST_F(ChangeRecordTest, TheRecordIsItsUsersAloneAndHoldsNoSecret)
{
    listing(R"([{"id":1,"text":"40"}])");
    adding({.drop = true});
    ASSERT_EQ(add(QStringLiteral("secret note 4711")).outcome, ChangeOutcome::unknown);
    QFile record(recordFile());
    EXPECT_EQ(record.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), QFile::Permissions());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QByteArray text = record.readAll();
    EXPECT_FALSE(text.contains("token of amira"));
    EXPECT_FALSE(text.contains("4711\\\"")) << "no body of the request";
    EXPECT_FALSE(text.contains("{\\\"text")) << "no body of the request";
}

// A damaged record is told (a log line) and kept aside under a name of its own, never emptied;
// the record goes on empty.
TEST_F(ChangeRecordTest, ADamagedRecordIsToldAndKeptAside)
{
    restart();
    {
        QFile record(recordFile());
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write("{\"changes\": [ {\"owner\": \"cut");
    }
    test::LogCapture log;
    EXPECT_FALSE(inDoubt());
    const QString aside = ChangeRecord::instance().keptAside();
    ASSERT_FALSE(aside.isEmpty());
    EXPECT_TRUE(QFileInfo(aside).fileName().startsWith(QStringLiteral("changes_in_doubt.json.corrupt-")));
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("{\"changes\": [ {\"owner\": \"cut"));
    EXPECT_TRUE(log.contains(QStringLiteral("could not be read; kept aside")));
}

// The record damaged while the application runs (another program wrote into it): the next write
// keeps the damaged file aside and tells it as at the start, then writes the record whole, the
// doubt this process holds included.
TEST_F(ChangeRecordTest, ARecordDamagedWhileTheApplicationRunsIsKeptAsideAndTold)
{
    ChangesInDoubt told(nullptr);
    listing("[]");
    adding({.drop = true});
    ASSERT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::unknown);
    const QByteArray damaged = "{\"changes\": [ {\"owner\": \"cut";
    ASSERT_FALSE(test::fileWith(recordFile(), damaged).isEmpty());
    test::NoticeCapture notices;
    test::LogCapture log;

    RecordedChange another;
    another.owner = SessionService::signedInOwner();
    another.guard = kGuard;
    another.area = QStringLiteral("notes/edit/4");
    another.label = QStringLiteral("an edit");
    ChangeRecord::instance().keep(another);

    const QString aside = ChangeRecord::instance().keptAside();
    ASSERT_FALSE(aside.isEmpty()) << "written over, nothing kept aside";
    QFile kept(aside);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_TRUE(log.contains(QStringLiteral("could not be read; kept aside")));
    const ChangeRecord::Trouble trouble = ChangeRecord::instance().trouble();
    EXPECT_EQ(trouble.key, QStringLiteral("change_record_damaged"));
    EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, QStringLiteral("warning"), trouble.text())) << "nothing told";
    EXPECT_EQ(told.recordTrouble(), QStringLiteral("change_record_damaged")) << "the notice does not tell it";
    QStringList areas;
    for (const kit::Json &entry : kit::JsonFile(recordFile()).load().value("changes", kit::Json::array()))
        areas << kit::fromStd(entry.value("area", ""));
    EXPECT_EQ(areas, QStringList({kArea, another.area})) << "the record is not written whole in its place";
    restart();
    EXPECT_TRUE(inDoubt());
}

// A change the record's file cannot take is not sent: nothing reaches the server, the caller
// hears it refused, the user is told why once, and nothing of it is held as a doubt. Each way
// fails for root too. Once the file can be written again the next press goes out once. (A file
// that cannot be read: ARecordThatCannotBeReadIsToldAsItIsAndTakesChangesOnceMended.)
TEST_F(ChangeRecordTest, AChangeTheRecordCannotTakeIsNotSent)
{
    const auto toDirectory = [](const QString &path) { QFile::remove(path); return QDir().mkpath(path); };
    const auto toRegularFile = [](const QString &path) {
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write("not a folder") > 0;
    };
    const struct {
        const char *name;
        QString file;
        // Makes the file unwritable after the record was read; undoes it.
        std::function<bool(const QString &file)> block;
        std::function<bool(const QString &file)> unblock;
    } ways[] = {
        {"the file's path an existing folder", recordFile(), toDirectory,
         [](const QString &file) { return QDir(file).removeRecursively(); }},
        {"the folder's path a regular file", QDir(env.dir()).filePath(QStringLiteral("held/changes_in_doubt.json")),
         [toRegularFile](const QString &file) { return toRegularFile(QFileInfo(file).path()); },
         [](const QString &file) { return QFile::remove(QFileInfo(file).path()); }},
    };
    const auto backToTheDefault = qScopeGuard([] { ChangeRecord::setInstance(nullptr); });
    listing("[]");
    adding({.status = 201, .body = "{\"id\":1}"});
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        server.clearRequests();
        auto record = std::make_unique<ChangeRecord>(way.file);
        ChangeRecord::setInstance(record.get());
        ASSERT_TRUE(way.block(way.file));
        ASSERT_FALSE(kit::JsonFile(way.file).save(kit::Json::object())) << "the way fails for this user";
        ChangesInDoubt told(nullptr);
        test::NoticeCapture notices;
        test::LogCapture log;

        const GuardedChange<HttpResponse> refused = add(QStringLiteral("88"));
        EXPECT_EQ(refused.outcome, ChangeOutcome::refused);
        EXPECT_FALSE(refused.sent);
        EXPECT_EQ(posts(), 0) << "nothing reached the server";
        EXPECT_TRUE(record->of(SessionService::signedInOwner()).isEmpty()) << "nothing of it is held, not even as on its way";
        EXPECT_TRUE(told.changeNotSent());
        EXPECT_EQ(std::count_if(notices.notices().cbegin(), notices.notices().cend(),
                                [](const feedback::Notice &n) { return n.message == feedback::translate(QStringLiteral("change_not_sent_unrecorded")); }),
                  1);
        EXPECT_TRUE(log.contains(QStringLiteral("Not sent: the record of changes in doubt could not take it")));

        ASSERT_TRUE(way.unblock(way.file));
        EXPECT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::done);
        EXPECT_EQ(posts(), 1) << "the next press goes out once";
        EXPECT_FALSE(inDoubt());
        EXPECT_FALSE(told.changeNotSent()) << "the notice stays though the record takes changes again";
        ChangeRecord::setInstance(nullptr);
    }
}

// The file taken from the record while the request is out: what became of the change is held
// in this process as it should be (known, it leaves; lost, it stays in doubt) and the write
// that failed is logged.
TEST_F(ChangeRecordTest, AnOutcomeTheRecordCannotTakeIsLoggedAndHeldInMemory)
{
    const struct {
        const char *name;
        test::ScriptedReply reply;
        ChangeOutcome outcome;
    } cases[] = {
        {"answered", {.status = 201, .body = "{\"id\":1}"}, ChangeOutcome::done},
        {"answer lost", {.drop = true}, ChangeOutcome::unknown},
    };
    listing("[]");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ChangeGuard(kGuard).forgetAll();
        server.on(QStringLiteral("POST"), QStringLiteral("/notes"), [file = recordFile(), reply = c.reply](const test::RecordedRequest &) {
            QFile::remove(file);
            QDir().mkpath(file);
            return reply;
        });
        test::LogCapture log;
        EXPECT_EQ(add(QStringLiteral("88")).outcome, c.outcome);
        EXPECT_EQ(inDoubt(), c.outcome == ChangeOutcome::unknown);
        EXPECT_TRUE(log.contains(QStringLiteral("could not be written")));
        ASSERT_TRUE(QDir(recordFile()).removeRecursively());
    }
}

// A doubt sent while the stores did not know the business (an earlier version's sign-in, or a
// reply that named none) stays its user's: a sign-in that names the business writes it under
// that business in the file, and it is looked at, settled and held once, after a restart too.
// The same user id's doubt under another known business is never taken.
TEST_F(ChangeRecordTest, ADoubtSentBeforeTheBusinessWasKnownIsItsUsersOnceASignInNamesIt)
{
    const auto signInTo = [](std::optional<qint64> business) {
        signOut();
        ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee(QStringLiteral("token of amira"), QStringLiteral("amira"), 11, business)));
    };
    const QString elsewhere = QStringLiteral("notes/edit/4");
    ASSERT_NO_FATAL_FAILURE(signInTo(8));
    RecordedChange others;
    others.owner = SessionService::signedInOwner();
    others.guard = kGuard;
    others.area = elsewhere;
    others.label = QStringLiteral("business 8's edit");
    ChangeRecord::instance().keep(others);

    ASSERT_NO_FATAL_FAILURE(signInTo(std::nullopt));
    EXPECT_FALSE(ChangeGuard(kGuard).inDoubt(elsewhere)) << "a sign-in that names no business took business 8's doubt";
    listing(R"([{"id":1,"text":"40"}])");
    adding({.drop = true});
    ASSERT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::unknown);
    listing(R"([{"id":1,"text":"40"},{"id":2,"text":"88"}])");

    ASSERT_NO_FATAL_FAILURE(signInTo(7));
    const QString owner = SessionService::signedInOwner();
    ASSERT_TRUE(owner.contains(QStringLiteral("|7|")));
    EXPECT_TRUE(inDoubt()) << "the doubt was orphaned by the business the sign-in named";
    EXPECT_FALSE(ChangeGuard(kGuard).inDoubt(elsewhere)) << "business 8's doubt was taken for business 7's";
    const auto ownersInTheFile = [this] {
        QMap<QString, QString> owners;
        const kit::Json file = kit::JsonFile(recordFile()).load();
        for (const kit::Json &entry : file["changes"])
            owners.insert(kit::fromStd(entry["area"].get<std::string>()), kit::fromStd(entry["owner"].get<std::string>()));
        return owners;
    };
    EXPECT_EQ(ownersInTheFile().value(kArea), owner) << "not written under the business in the file";
    EXPECT_EQ(ownersInTheFile().value(elsewhere), others.owner);

    restart();
    ASSERT_TRUE(inDoubt());
    adding({.status = 201, .body = "{\"id\":3}"});
    EXPECT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::unknown) << "the like record waits for the user's word";
    EXPECT_EQ(ChangeGuard(kGuard).likeRecordIn(kArea), QStringLiteral("#2"));
    ChangeGuard(kGuard).decide(kArea, Appeared::yes);
    EXPECT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::foundDone);
    EXPECT_EQ(posts(), 1) << "the note is held once";
    EXPECT_FALSE(inDoubt());

    ASSERT_NO_FATAL_FAILURE(signInTo(8));
    EXPECT_TRUE(ChangeGuard(kGuard).inDoubt(elsewhere)) << "business 8's doubt is its own still";
}

// A doubt made while the stores knew the user by their name alone (an earlier version's sign-in)
// is theirs once the stores learn their id, by a sign-in that names it or from the server: found,
// written under their id in the file, after a restart too; another user's it never is.
TEST_F(ChangeRecordTest, ADoubtMadeWhileTheStoresKnewTheUserByNameIsTheirsOnceTheirIdIsKnown)
{
    const struct {
        const char *name;
        std::function<void()> learn;
    } ways[] = {
        {"a sign-in that names the id",
         [] { ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee(QStringLiteral("token of amira"), QStringLiteral("amira"), 11, 7))); }},
        {"the id learned from the server", [] { SessionService::rememberEmployeeId(11); }},
    };
    listing("[]");
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        signOut();
        kit::PreferencesStore &prefs = env.prefs();
        ASSERT_TRUE(prefs.setString(QStringLiteral("token"), QStringLiteral("token of amira")));
        ASSERT_TRUE(prefs.setString(QStringLiteral("user_type"), QStringLiteral("employee")));
        ASSERT_TRUE(prefs.setString(QStringLiteral("last_employee_username"), QStringLiteral("amira")));
        ASSERT_TRUE(SessionService::signedInOwner().endsWith(QStringLiteral("|name amira")));
        adding({.drop = true});
        ASSERT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::unknown);

        ASSERT_NO_FATAL_FAILURE(way.learn());
        const QString owner = SessionService::signedInOwner();
        ASSERT_TRUE(owner.endsWith(QStringLiteral("|user 11")));
        EXPECT_TRUE(inDoubt()) << "the doubt was orphaned by the id the stores learned";
        const kit::Json file = kit::JsonFile(recordFile()).load();
        ASSERT_EQ(file["changes"].size(), 1u);
        EXPECT_EQ(kit::fromStd(file["changes"][0].value("owner", "")), owner) << "not written under the id in the file";
        restart();
        EXPECT_TRUE(inDoubt()) << "orphaned after a restart";

        signIn(QStringLiteral("omar"), 12);
        EXPECT_FALSE(inDoubt()) << "another user's";
        signIn(QStringLiteral("amira"), 11);
        EXPECT_TRUE(inDoubt());
        ChangeGuard(kGuard).forgetAll();
    }
}

// A record whose path cannot be read (a folder in its place; a file that cannot be opened, for
// root too: a socket) is told as it is, with its path, and never moved or written over: every
// change is refused aloud meanwhile. Mended while the application runs, the next change is
// accepted. A file that did not parse is told as kept aside, under the name it was moved to.
TEST_F(ChangeRecordTest, ARecordThatCannotBeReadIsToldAsItIsAndTakesChangesOnceMended)
{
    kit::Translations &tables = *kit::Container::instance().put(std::make_unique<kit::Translations>());
    MyTranslation::install(tables);
    tables.setLocale(QStringLiteral("en"));
    const auto uninstall = qScopeGuard([&tables] {
        MyTranslation::uninstall(tables);
        kit::Container::instance().remove<kit::Translations>();
    });
    QLocalServer socket;
    const struct {
        const char *name;
        QString key;
        std::function<bool(const QString &file)> spoil;
        std::function<bool(const QString &file)> mend;
    } ways[] = {
        {"a folder in its place", QStringLiteral("change_record_is_a_folder"),
         [](const QString &file) { return QDir().mkpath(file) && test::fileWith(QDir(file).filePath(QStringLiteral("kept")), "mine") != QString(); },
         [](const QString &file) { return QDir(file).removeRecursively(); }},
        {"a file that cannot be opened", QStringLiteral("change_record_unreadable"),
         [&socket](const QString &file) { return socket.listen(file); },
         [&socket](const QString &file) {
             socket.close();
             return !QFileInfo::exists(file);
         }},
    };
    const auto backToTheDefault = qScopeGuard([] { ChangeRecord::setInstance(nullptr); });
    listing("[]");
    adding({.status = 201, .body = "{\"id\":1}"});
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        server.clearRequests();
        const QString file = QDir(env.dir()).filePath(QString::fromLatin1(way.name).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".json"));
        ASSERT_TRUE(way.spoil(file));
        test::NoticeCapture notices;
        auto record = std::make_unique<ChangeRecord>(file);
        ChangeRecord::setInstance(record.get());
        ChangesInDoubt told(nullptr);
        const ChangeRecord::Trouble trouble = record->trouble();
        EXPECT_EQ(trouble.key, way.key);
        EXPECT_EQ(trouble.path, file);
        EXPECT_TRUE(record->keptAside().isEmpty()) << "told as kept aside, not moved";
        for (const char *language : {"en", "ar"}) {
            tables.setLocale(QString::fromLatin1(language));
            EXPECT_TRUE(trouble.text().contains(file)) << language << ": where is not told";
        }
        tables.setLocale(QStringLiteral("en"));
        EXPECT_FALSE(trouble.text().contains(QStringLiteral("kept aside"))) << trouble.text().toStdString();
        ASSERT_TRUE(notices.last().has_value());
        EXPECT_EQ(notices.last()->message, trouble.text()) << "the start's notice";

        notices.clear();
        const GuardedChange<HttpResponse> refused = add(QStringLiteral("88"));
        EXPECT_EQ(refused.outcome, ChangeOutcome::refused);
        EXPECT_EQ(posts(), 0);
        EXPECT_TRUE(notices.has(feedback::Kind::lastingNotice, QStringLiteral("warning"), trouble.text())) << "the refusal says what is wrong";
        EXPECT_EQ(told.recordTrouble(), way.key);
        EXPECT_FALSE(told.changeNotSent()) << "told as a write that failed";
        EXPECT_TRUE(QFileInfo(file).isDir() || QFileInfo(file).exists()) << "the path was moved or written over";
        if (QFileInfo(file).isDir()) {
            QFile kept(QDir(file).filePath(QStringLiteral("kept")));
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("mine"));
        }

        ASSERT_TRUE(way.mend(file));
        EXPECT_EQ(add(QStringLiteral("88")).outcome, ChangeOutcome::done) << "the mended record refused the next change";
        EXPECT_EQ(posts(), 1);
        EXPECT_TRUE(record->trouble().key.isEmpty());
        EXPECT_TRUE(told.recordTrouble().isEmpty()) << "the notice stays though the record takes changes again";
        EXPECT_TRUE(QFileInfo(file).isFile()) << "the mended record is written again";
        ChangeRecord::setInstance(nullptr);
    }

    // Moved aside: told as kept aside, under its new name.
    {
        const QString file = QDir(env.dir()).filePath(QStringLiteral("cut.json"));
        test::fileWith(file, "{\"changes\": [");
        ChangeRecord record(file);
        const ChangeRecord::Trouble trouble = record.trouble();
        EXPECT_EQ(trouble.key, QStringLiteral("change_record_damaged"));
        ASSERT_FALSE(record.keptAside().isEmpty());
        EXPECT_EQ(trouble.aside, record.keptAside());
        EXPECT_TRUE(trouble.text().contains(QStringLiteral("kept aside as ") + record.keptAside())) << trouble.text().toStdString();
        EXPECT_TRUE(trouble.text().contains(file));
    }
}

} // namespace
