// One application per data folder, as two processes meet on it: the application started on a
// folder that another running process holds says that it already runs there, exits non-zero and
// leaves the folder as it was (the first's change in doubt stays whole); a lock no running
// process holds (left by a process that was killed, or a file a power cut left empty) is taken
// over by the next start. At its start the application makes the changes in doubt that the
// stores' user made while they knew less of them (no business, their name alone) theirs as the
// stores know them now. The application is the built program itself, run as a second process
// with no window to show and nothing outside this machine to reach.
#include "kit/folder_lock.h"
#include "kit/json_file.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"
#include "kit/store_paths.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class OneApplicationPerFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir().mkpath(data()));
        ASSERT_TRUE(QFileInfo(program()).isExecutable()) << "the application is not built: " << program().toStdString();
    }

    // The application as the build leaves it, beside the tests' folder.
    static QString program() { return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../src/qalvorin")); }
    QString data() const { return QDir(root.path()).filePath(QStringLiteral("data")); }

    // The application started on the data folder (as the ordinary user the test's folders were
    // given to, when they were).
    std::unique_ptr<QProcess> start() const
    {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QDir home(root.path());
        const QList<QPair<const char *, QString>> values{
            {"QT_QPA_PLATFORM", QStringLiteral("offscreen")},
            {"QALVORIN_DATA_DIR", data()},
            {"QALVORIN_SETTINGS", home.filePath(QStringLiteral("settings.json"))},
            {"QALVORIN_API_BASE_URL", QStringLiteral("http://127.0.0.1:9")},
            {"QALVORIN_REACHABILITY_HOST", QStringLiteral("localhost")},
            {"QALVORIN_SECURE_STORE", QStringLiteral("file")},
            {"QTWEBENGINE_DISABLE_SANDBOX", QStringLiteral("1")},
            {"HOME", home.filePath(QStringLiteral("home"))},
            {"XDG_CONFIG_HOME", home.filePath(QStringLiteral("home/config"))},
            {"XDG_DATA_HOME", home.filePath(QStringLiteral("home/data"))},
            {"XDG_CACHE_HOME", home.filePath(QStringLiteral("home/cache"))},
        };
        for (const auto &[name, value] : values)
            environment.insert(QString::fromLatin1(name), value);
        process->setProcessEnvironment(environment);
        if (m_ordinaryUser)
            // setpriv runs the program in its own process: its id is the application's.
            process->start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(*m_ordinaryUser), QStringLiteral("--regid=%1").arg(*m_ordinaryUser),
                                                      QStringLiteral("--clear-groups"), QStringLiteral("--"), program()});
        else
            process->start(program(), {});
        EXPECT_TRUE(process->waitForStarted(test::kPatienceMs)) << process->errorString().toStdString();
        return process;
    }

    // What the data folder holds: each file's path and bytes.
    QMap<QString, QByteArray> held() const
    {
        QMap<QString, QByteArray> files;
        QDirIterator it(data(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            files.insert(QDir(data()).relativeFilePath(file.fileName()), file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("?"));
        }
        return files;
    }

    // Whether `process` holds the data folder (its lock names it) and still runs.
    bool holds(const QProcess &process) const
    {
        return process.state() == QProcess::Running && kit::FolderLock(data()).holder() == process.processId();
    }

    // The application, started, ends its start: it holds the folder and (the start's work done
    // before its window shows) `done` holds. False when it stopped first.
    bool startsAndHolds(QProcess &process, const std::function<bool()> &done = [] { return true; }) const
    {
        return test::waitUntil([&] { return process.state() != QProcess::Running || (holds(process) && done()); })
            && process.state() == QProcess::Running;
    }
    static void stop(QProcess &process)
    {
        process.kill();
        EXPECT_TRUE(process.waitForFinished(test::kPatienceMs));
    }

    // The application is run by an ordinary user, whom a folder's permissions hold back: as root
    // (whom they never do) the test's folders are given to the user "nobody" and the application
    // runs as them. False when that cannot be done.
    bool runByAnOrdinaryUser()
    {
        if (::geteuid() != 0)
            return true;
        constexpr uint kNobody = 65534;
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            return false;
        QStringList paths{root.path()};
        QDirIterator it(root.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            paths << it.next();
        for (const QString &path : paths)
            if (::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0)
                return false;
        m_ordinaryUser = kNobody;
        return true;
    }

    // The modes of the data folder and of every file in it (the folder first), where they are not
    // its user's alone: the folder 0700, each file 0600. Empty when they all are.
    QStringList openToOthers() const
    {
        constexpr QFileDevice::Permissions kModes = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
            | QFileDevice::ExeOther;
        // As ls -l reads them: "0644".
        const auto mode = [](const QString &path) {
            const int bits = QFile::permissions(path) & kModes;
            return QStringLiteral("0%1%2%3").arg((bits >> 12) & 7).arg((bits >> 4) & 7).arg(bits & 7);
        };
        QStringList open;
        if ((QFile::permissions(data()) & kModes) != (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
            open << QStringLiteral("the folder: ") + mode(data());
        QDirIterator it(data(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            if ((QFile::permissions(file) & kModes) != (QFileDevice::ReadOwner | QFileDevice::WriteOwner))
                open << QDir(data()).relativeFilePath(file) + QStringLiteral(": ") + mode(file);
        }
        return open;
    }

    QTemporaryDir root;
    std::optional<uint> m_ordinaryUser;
};

// The usual umask (022) for the life of the object, the started application's too: what is made
// is readable by all unless the application says otherwise.
class UsualUmask
{
public:
    UsualUmask() : m_before(::umask(022)) {}
    ~UsualUmask() { ::umask(m_before); }
    UsualUmask(const UsualUmask &) = delete;
    UsualUmask &operator=(const UsualUmask &) = delete;

private:
    mode_t m_before;
};

TEST_F(OneApplicationPerFolderTest, ASecondStartOnAFolderInUseIsToldAndTouchesNothing)
{
    // The first process on the folder, with a transfer in doubt in its record.
    kit::FolderLock first(data());
    ASSERT_EQ(first.take(), kit::FolderLock::Taken::held);
    test::fileWith(QDir(data()).filePath(QStringLiteral("changes_in_doubt.json")),
                   R"({"changes":[{"owner":"http://127.0.0.1:9|5|employee|user 8","guard":"transfers","area":"transfer/new","label":"77.00 · 2026-03-05"}]})");
    const QMap<QString, QByteArray> before = held();

    std::unique_ptr<QProcess> second = start();
    ASSERT_TRUE(second->waitForFinished(test::kPatienceMs)) << "the second start runs on the folder in use";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_NE(second->exitCode(), 0);
    const QString told = QString::fromLocal8Bit(second->readAllStandardError());
    EXPECT_TRUE(told.contains(QStringLiteral("Qalvorin is already running on this data folder (") + data() + QStringLiteral(")")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("قلفورين يعمل بالفعل على مجلد البيانات هذا"))) << told.toStdString();
    EXPECT_EQ(held(), before) << "the second start wrote in the folder";
}

TEST_F(OneApplicationPerFolderTest, ALockLeftByAKilledProcessIsTakenOver)
{
    std::unique_ptr<QProcess> running = start();
    ASSERT_TRUE(test::waitUntil([&] { return holds(*running); })) << "the application does not hold its data folder";
    // Held by a running process, however long, the folder is not taken from it.
    EXPECT_EQ(kit::FolderLock(data()).take(), kit::FolderLock::Taken::inUse);

    running->kill();
    ASSERT_TRUE(running->waitForFinished(test::kPatienceMs));
    std::unique_ptr<QProcess> next = start();
    ASSERT_TRUE(test::waitUntil([&] { return holds(*next); })) << "the next start did not take over the lock of the killed process";
    next->kill();
    ASSERT_TRUE(next->waitForFinished(test::kPatienceMs));
    EXPECT_EQ(kit::FolderLock(data()).take(), kit::FolderLock::Taken::held);
}

// A lock file no running process holds is taken over whatever it says: nothing at all (a power
// cut before its text reached the disk), a text cut short or not a lock's, another machine's,
// or a file its user may not read.
TEST_F(OneApplicationPerFolderTest, ALockFileNoRunningProcessHoldsIsTakenOverWhateverItSays)
{
    const struct {
        const char *name;
        QByteArray text;
        QFileDevice::Permissions permissions;
    } leftovers[] = {
        {"empty", "", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
        {"cut short", "4", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
        {"not a lock's text", "\xff\xfegarbage\n\n\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
        {"another machine's", "4242\nqalvorin\nsomewhere-else\n", QFileDevice::ReadOwner | QFileDevice::WriteOwner},
        {"unreadable", "", {}},
    };
    const QString lockFile = QDir(data()).filePath(QStringLiteral("instance.lock"));
    for (const auto &leftover : leftovers) {
        SCOPED_TRACE(leftover.name);
        {
            QFile file(lockFile);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(file.write(leftover.text), leftover.text.size());
            ASSERT_TRUE(file.flush());
            // Left there a while ago, by a start that is long gone.
            ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-120), QFileDevice::FileModificationTime));
        }
        ASSERT_TRUE(QFile::setPermissions(lockFile, leftover.permissions));

        std::unique_ptr<QProcess> next = start();
        EXPECT_TRUE(startsAndHolds(*next)) << "kept out by a lock nobody holds: " << next->readAllStandardError().toStdString();
        // Held by the running application now: never taken from it.
        EXPECT_EQ(kit::FolderLock(data()).take(), kit::FolderLock::Taken::inUse);
        stop(*next);
    }
}

// The stores' user, signed in by an earlier version (their name alone, no business), left
// changes in doubt; the stores know their id and business now. Started, the application writes
// those changes under the owner the stores know (another user's stays theirs).
TEST_F(OneApplicationPerFolderTest, TheStartMakesTheUsersEarlierDoubtsTheirsAsTheStoresKnowThemNow)
{
    const QString server = QStringLiteral("http://127.0.0.1:9");
    {
        const QString before = kit::StorePaths::directory();
        kit::StorePaths::setDirectory(data());
        const auto back = qScopeGuard([&before] { kit::StorePaths::setDirectory(before); });
        const std::unique_ptr<kit::SecureStore> secure = kit::SecureStore::openFile();
        kit::PreferencesStore prefs(kit::StorePaths::file(QStringLiteral("preferences.json")), secure.get());
        ASSERT_TRUE(prefs.setString(QStringLiteral("token"), QStringLiteral("T-amira")));
        ASSERT_TRUE(prefs.setString(QStringLiteral("user_type"), QStringLiteral("employee")));
        ASSERT_TRUE(prefs.setString(QStringLiteral("last_employee_username"), QStringLiteral("amira")));
        ASSERT_TRUE(prefs.setInt(QStringLiteral("employee_id"), 11));
        ASSERT_TRUE(prefs.setInt(QStringLiteral("business_id"), 7));
    }
    const QString now = server + QStringLiteral("|7|employee|user 11");
    const struct {
        const char *area;
        QString owner;
        QString after;
    } entries[] = {
        {"transfer/new", server + QStringLiteral("||employee|name amira"), now},
        {"transfer/4/edit", server + QStringLiteral("|7|employee|name amira"), now},
        {"transfer/5/edit", server + QStringLiteral("||employee|user 11"), now},
        {"transfer/6/edit", server + QStringLiteral("||employee|name omar"), server + QStringLiteral("||employee|name omar")},
        {"transfer/7/edit", server + QStringLiteral("|8|employee|name amira"), server + QStringLiteral("|8|employee|name amira")},
    };
    kit::Json changes = kit::Json::array();
    for (const auto &entry : entries)
        changes.push_back({{"owner", kit::toStd(entry.owner)}, {"guard", "transfers"}, {"area", entry.area}, {"label", "77.00 · 2026-03-05"}});
    const QString record = QDir(data()).filePath(QStringLiteral("changes_in_doubt.json"));
    ASSERT_TRUE(kit::JsonFile(record).save({{"changes", changes}}));
    const auto owners = [&record] {
        QMap<QString, QString> found;
        for (const kit::Json &entry : kit::JsonFile(record).load().value("changes", kit::Json::array()))
            found.insert(kit::fromStd(entry.value("area", "")), kit::fromStd(entry.value("owner", "")));
        return found;
    };
    QMap<QString, QString> expected;
    for (const auto &entry : entries)
        expected.insert(QString::fromLatin1(entry.area), entry.after);

    std::unique_ptr<QProcess> app = start();
    EXPECT_TRUE(startsAndHolds(*app, [&] { return owners() == expected; })) << app->readAllStandardError().toStdString();
    for (const auto &entry : entries)
        EXPECT_EQ(owners().value(QString::fromLatin1(entry.area)).toStdString(), entry.after.toStdString()) << entry.area;
    stop(*app);
}

// Under the usual umask the data folder and every file the application keeps in it are its
// user's alone (the folder 0700, each file 0600) once it has started: a new folder, and a folder
// and stores an earlier version left readable by all (the user's preferences kept).
TEST_F(OneApplicationPerFolderTest, TheDataFolderAndEveryFileInItAreTheUsersAlone)
{
    const UsualUmask umask;
    const QStringList stores{QStringLiteral("preferences.json"), QStringLiteral("storage.json"), QStringLiteral("secure.json"),
                             QStringLiteral("changes_in_doubt.json"), QStringLiteral("notifications.json")};
    for (const bool found : {false, true}) {
        SCOPED_TRACE(found ? "a folder and stores readable by all" : "a new folder");
        ASSERT_TRUE(QDir(data()).removeRecursively());
        if (found) {
            ASSERT_TRUE(QDir().mkpath(data()));
            ASSERT_TRUE(QFile::setPermissions(data(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther));
            const QByteArray user = R"({"user_name": "amira", "user_email": "amira@example.com", "role_name": "cashier"})";
            for (const QString &store : stores) {
                const QByteArray text = store == QLatin1String("preferences.json") ? user
                    : store == QLatin1String("changes_in_doubt.json")              ? QByteArray(R"({"changes": []})")
                    : store == QLatin1String("notifications.json")                 ? QByteArray(R"({"notifications": []})")
                                                                                   : QByteArray("{}");
                test::fileWith(QDir(data()).filePath(store), text);
            }
            ASSERT_FALSE(openToOthers().isEmpty());
        }

        std::unique_ptr<QProcess> app = start();
        EXPECT_TRUE(startsAndHolds(*app, [&] { return openToOthers().isEmpty(); }))
            << "open to others: " << openToOthers().join(QStringLiteral(", ")).toStdString() << "\n"
            << app->readAllStandardError().toStdString();
        if (found) {
            EXPECT_TRUE(held().value(QStringLiteral("preferences.json")).contains("amira@example.com")) << "the user's preferences were lost";
        }
        stop(*app);
    }
}

// A data folder made read-only after a run, its lock left behind by that run (ended, killed): no
// process holds it, and it cannot be taken over. The application starts, and tells the folder that
// takes nothing with its path from the first screen (the record of changes in doubt finds it),
// never that another copy runs.
TEST_F(OneApplicationPerFolderTest, AReadOnlyFolderWhoseLockARunLeftBehindIsToldAsTheFolders)
{
    if (!runByAnOrdinaryUser())
        GTEST_SKIP() << "root, and no way to run the application as an ordinary user";
    std::unique_ptr<QProcess> earlier = start();
    ASSERT_TRUE(test::waitUntil([&] { return holds(*earlier); })) << earlier->readAllStandardError().toStdString();
    earlier->kill();
    ASSERT_TRUE(earlier->waitForFinished(test::kPatienceMs));
    ASSERT_TRUE(QFileInfo::exists(QDir(data()).filePath(QStringLiteral("instance.lock")))) << "no lock left behind";
    ASSERT_TRUE(QFile::setPermissions(data(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto writable = qScopeGuard([this] { QFile::setPermissions(data(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); });

    std::unique_ptr<QProcess> next = start();
    const QString folderTold = QStringLiteral("Nothing can be written in the folder of the record of changes in doubt: ") + data();
    QString told;
    const bool toldOrEnded = test::waitUntil([&] {
        told += QString::fromLocal8Bit(next->readAllStandardError());
        return told.contains(folderTold) || next->state() != QProcess::Running;
    });
    told += QString::fromLocal8Bit(next->readAllStandardError());
    EXPECT_TRUE(toldOrEnded);
    EXPECT_EQ(next->state(), QProcess::Running) << "not started: " << told.toStdString();
    EXPECT_TRUE(told.contains(folderTold)) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("already running"))) << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("another process"))) << told.toStdString();
    if (next->state() == QProcess::Running)
        stop(*next);
}

} // namespace
