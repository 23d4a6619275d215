// One application per data folder, as two processes meet on it: the application started on a
// folder that another running process holds says that it already runs there, exits non-zero and
// leaves the folder as it was (the first's change in doubt stays whole); a lock left by a process
// that was killed is taken over by the next start. The application is the built program itself,
// run as a second process with no window to show and nothing outside this machine to reach.
#include "kit/folder_lock.h"
#include "support/test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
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

} // namespace
