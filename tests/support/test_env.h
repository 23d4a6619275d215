#pragma once
// Fixtures and helpers shared by the tests.
#include "support/log_lines.h"
#include "support/patience.h"
#include "kit/clock.h"
#include "kit/secure_store.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <qcoro/qcorotask.h>

class QQmlEngine;
class QQuickWindow;

namespace kit {
class PreferencesStore;
class KeyValueStore;
}
class MyServices;

namespace test {

// The checkout's src/ folder, for tests that read the sources themselves.
QString sourceDir();

// A file under src/: its path relative to src/ and its text.
struct SourceFile {
    QString file;
    QString text;
};
// Every file under src/ whose name matches one of `nameFilters` (e.g. "*.qml"); a file that cannot
// be read fails the test.
QList<SourceFile> sourceFiles(const QStringList &nameFilters);

// Runs a coroutine to its end, processing events meanwhile.
template <class T>
T run(QCoro::Task<T> &&task)
{
    return QCoro::waitFor(std::move(task));
}
inline void run(QCoro::Task<void> &&task) { QCoro::waitFor(std::move(task)); }

// Lets queued events run for a while (for fire-and-forget work).
void processEvents(int ms = 0);
// Processes events until `done` holds; false after `timeoutMs`.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = test::kPatienceMs);
// run() for at most `timeoutMs`: a coroutine that has not ended by then fails the test, which
// goes on without its result (none). The coroutine is left to itself: destroyed half way, it
// would free what its pending steps still use.
template <class T>
std::optional<T> runWithin(QCoro::Task<T> &&task, int timeoutMs = kPatienceMs)
{
    auto *held = new QCoro::Task<T>(std::move(task));
    const bool ended = waitUntil([held] { return held->isReady(); }, timeoutMs);
    if (!ended) {
        ADD_FAILURE() << "the coroutine did not end within " << timeoutMs << " ms";
        return std::nullopt;
    }
    std::optional<T> out = QCoro::waitFor(std::move(*held));
    delete held;
    return out;
}

// Collects the warnings `engine` reports, as text, into `into` (which must outlive the engine).
void collectQmlWarnings(QQmlEngine &engine, QStringList &into);
// With QALVORIN_SCREENSHOTS set to a folder, saves what `window` shows there as "<name>.png";
// run under a display (xvfb-run with QT_QPA_PLATFORM=xcb) to see it as a user does.
void saveScreenshot(QQuickWindow *window, const QString &name);
// A file at `path` holding `bytes` (a file that cannot be written fails the test); its path.
QString fileWith(const QString &path, const QByteArray &bytes);

// Captures every log line ("channel: message") while alive; debug lines are not printed meanwhile.
class LogCapture : public LogLines
{
public:
    LogCapture()
        : LogLines(Everything)
    {
    }
};

// A stand-in for the system keyring: values in memory, and a keyring as far as its users
// can tell.
class MemoryKeyring : public kit::SecureStore
{
public:
    std::optional<QString> read(const QString &key) const override;
    bool write(const QString &key, const QString &value) override;
    bool remove(const QString &key) override;
    QStringList keys() const override { return m_values.keys(); }
    bool isKeyring() const override { return true; }

private:
    QHash<QString, QString> m_values;
};

// A process-clock override for the lifetime of the object.
class VirtualTime
{
public:
    VirtualTime() { kit::Clock::setInstance(&clock); }
    ~VirtualTime() { kit::Clock::setInstance(nullptr); }
    void advance(qint64 ms) { clock.advance(ms); }
    kit::VirtualClock clock;
};

// Fresh stores in a temporary directory, an empty container with MyServices registered,
// and the settings pointed at `apiBase` (a loopback server) with "localhost" as the
// reachability host.
class AppEnvironment
{
public:
    explicit AppEnvironment(const QString &apiBase = QStringLiteral("http://127.0.0.1:9"));
    ~AppEnvironment();

    QString dir() const { return m_dir.path(); }
    kit::PreferencesStore &prefs();
    kit::KeyValueStore &keyValue();
    kit::SecureStore &secure();
    MyServices &services() { return *m_services; }
    void setApiBase(const QString &url);
    // Makes every reachability test fail (a host that does not resolve).
    void goOffline();
    // The application's container rebuilt on the same folders, as a start of the application
    // again finds them: whatever lived in memory is gone, the stores' files stay and are read anew.
    void restart();

private:
    QTemporaryDir m_dir;
    MyServices *m_services = nullptr;
};

} // namespace test
