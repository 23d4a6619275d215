/*
 * Routes the program's Qt log through one handler that copies lines into the LogLines objects
 * alive at that moment and reports QML problems nobody expected. The handler is installed once, by
 * the first LogLines or by routeLogThroughTests(), and stays. One mutex guards the list of scopes
 * and the lines they gather.
 */
#include "support/log_lines.h"

#include "support/qml_problems.h"

#include <QList>
#include <QMutex>

namespace test {

// The handler and what it serves: the scopes alive, the handler before it, the program's report.
class LogRoute
{
public:
    static void install(QmlProblemReport report)
    {
        QMutexLocker lock(&mutex);
        // A second installation would return this handler as the previous one, and it would then
        // call itself without end.
        if (!installed) {
            installed = true;
            previous = qInstallMessageHandler(handle);
        }
        if (report)
            problemReport = report;
    }

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        const bool problem = isQmlProblem(type, context, message);
        const QString line = QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") + message;
        bool expected = false;
        bool quiet = false;
        QmlProblemReport report = nullptr;
        QtMessageHandler next = nullptr;
        {
            QMutexLocker lock(&mutex);
            for (LogLines *scope : std::as_const(scopes)) {
                // A scope taking everything records a problem but does not count as expecting it,
                // so the report still runs. It also keeps debug messages from the previous
                // handler; other levels still pass on.
                if (scope->m_takes == LogLines::Everything) {
                    scope->m_lines << line;
                    quiet = quiet || type == QtDebugMsg;
                } else if (problem) {
                    scope->m_lines << line;
                    expected = true;
                }
            }
            // Copied out so that both are called after the mutex is released: either may log
            // again, which would lock it a second time and hang.
            report = problemReport;
            next = previous;
        }
        if (problem && !expected && report)
            report(type, context, message, line);
        if (!quiet && next)
            next(type, context, message);
    }

    static inline QMutex mutex;
    static inline QList<LogLines *> scopes;
    static inline bool installed = false;
    static inline QtMessageHandler previous = nullptr;
    static inline QmlProblemReport problemReport = nullptr;
};

LogLines::LogLines(Takes takes)
    : m_takes(takes)
{
    // Comes before the lock, because install() takes the same mutex. The null report leaves one
    // set earlier in place.
    LogRoute::install(nullptr);
    QMutexLocker lock(&LogRoute::mutex);
    LogRoute::scopes << this;
}

LogLines::~LogLines()
{
    // Under the lock, so a message logged on another thread cannot reach a scope that is being
    // destroyed.
    QMutexLocker lock(&LogRoute::mutex);
    LogRoute::scopes.removeOne(this);
}

QStringList LogLines::lines() const
{
    QMutexLocker lock(&LogRoute::mutex);
    return m_lines;
}

bool LogLines::contains(const QString &fragment) const { return count(fragment) > 0; }

// Counts lines, not occurrences, on a copy taken under the lock.
int LogLines::count(const QString &fragment) const
{
    int n = 0;
    for (const QString &line : lines())
        if (line.contains(fragment))
            ++n;
    return n;
}

void LogLines::clear()
{
    QMutexLocker lock(&LogRoute::mutex);
    m_lines.clear();
}

void routeLogThroughTests(QmlProblemReport report) { LogRoute::install(report); }

} // namespace test
