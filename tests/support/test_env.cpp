/*
 * Gives tests a throwaway application environment and ways to wait for its work. AppEnvironment
 * points the process-wide stores at its own temporary folder and rebuilds the shared container and
 * settings, so two of them must not live at once. The waiting helpers pump events on the calling
 * thread, deferred deletions included. Reading sources and writing files report trouble as
 * non-fatal failures, so the test carries on after one.
 */
#include "support/test_env.h"

#include "app/core/config/app_settings.h"
#include "app/core/services/my_services.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/store_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QQmlEngine>
#include <gtest/gtest.h>
#include <QQmlError>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDeadlineTimer>
#include <QThread>

namespace test {

QString sourceDir()
{
    // Defined for this file alone: an absolute path in every test's flags would keep a clone
    // in another folder from reusing the compiler cache.
    return QStringLiteral(QALVORIN_SOURCE_DIR);
}

QList<SourceFile> sourceFiles(const QStringList &nameFilters)
{
    QList<SourceFile> found;
    const QDir src(sourceDir());
    // QDirIterator does not sort, so callers must not count on the order of the files.
    QDirIterator it(src.path(), nameFilters, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << path.toStdString();
            continue;
        }
        found.append({src.relativeFilePath(path), QString::fromUtf8(file.readAll())});
    }
    return found;
}

void processEvents(int ms)
{
    QDeadlineTimer deadline(ms);
    // The body runs before the deadline is looked at, so processEvents(0) still makes one full
    // pass, without sleeping.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (ms > 0)
            QThread::msleep(1);
    } while (!deadline.hasExpired());
}

bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    // The condition is tried before the deadline: one that already holds gives true even with a
    // timeout of 0, and one met during the last pass still counts.
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // As the application's own loop does: what was deleted later goes now, so a screen
        // closed meanwhile takes its controller and that controller's timers with it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(1);
    }
    return true;
}

std::optional<QString> MemoryKeyring::read(const QString &key) const
{
    const auto it = m_values.constFind(key);
    // A stored empty value comes back as an empty string, a missing key as nullopt.
    return it == m_values.constEnd() ? std::nullopt : std::optional(*it);
}

bool MemoryKeyring::write(const QString &key, const QString &value)
{
    m_values.insert(key, value);
    return true;
}

bool MemoryKeyring::remove(const QString &key)
{
    m_values.remove(key);
    return true;
}

AppEnvironment::AppEnvironment(const QString &apiBase)
{
    // The folder is set before anything is opened, so the stores below are created in it.
    kit::StorePaths::setDirectory(m_dir.path());
    kit::Container::instance().reset();
    AppSettings::instance().reload();
    setApiBase(apiBase);
    AppSettings::instance().set(AppSettings::ReachabilityHost, QStringLiteral("localhost"));
    QCoro::waitFor(openKeyValueStore());
    m_services = kit::Container::instance().put(QCoro::waitFor(MyServices::init()), true);
}

AppEnvironment::~AppEnvironment()
{
    // Members are destroyed after this body, so m_dir still exists while the container goes and
    // processEvents() delivers the deletions left pending; the folder override is cleared last.
    kit::Container::instance().reset();
    AppSettings::instance().reload();
    processEvents();
    kit::StorePaths::setDirectory(QString());
}

kit::PreferencesStore &AppEnvironment::prefs() { return m_services->sharedPreferences(); }
kit::KeyValueStore &AppEnvironment::keyValue() { return keyValueStore(); }
kit::SecureStore &AppEnvironment::secure() { return m_services->secureStore(); }

void AppEnvironment::setApiBase(const QString &url) { AppSettings::instance().set(AppSettings::ApiBaseUrl, url); }

// Unlike the constructor, this does not touch AppSettings, so an earlier goOffline() is not undone
// here. m_services is replaced: references taken from services(), prefs() or secure() before must
// be fetched again.
void AppEnvironment::restart()
{
    kit::Container::instance().reset();
    processEvents();
    QCoro::waitFor(openKeyValueStore());
    m_services = kit::Container::instance().put(QCoro::waitFor(MyServices::init()), true);
}

void AppEnvironment::goOffline() { AppSettings::instance().set(AppSettings::ReachabilityHost, QStringLiteral("offline.invalid")); }

void collectQmlWarnings(QQmlEngine &engine, QStringList &into)
{
    // Without a context object the connection lasts as long as the engine, and the lambda keeps
    // writing through its reference to `into`.
    QObject::connect(&engine, &QQmlEngine::warnings, [&into](const QList<QQmlError> &list) {
        for (const QQmlError &error : list)
            into << error.toString();
    });
}

QString fileWith(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening empties a file already there, and a short write counts as a failure. The parent
    // folder must exist.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        ADD_FAILURE() << "cannot write " << path.toStdString();
    return path;
}

void saveScreenshot(QQuickWindow *window, const QString &name)
{
    const QString dir = qEnvironmentVariable("QALVORIN_SCREENSHOTS");
    if (!dir.isEmpty() && QDir().mkpath(dir))
        window->grabWindow().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

} // namespace test
