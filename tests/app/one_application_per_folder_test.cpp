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
#include <functional>
#include <gtest/gtest.h>
#include <memory>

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

    // The application started on the data folder.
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

    QTemporaryDir root;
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

} // namespace

