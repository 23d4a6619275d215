#pragma once
// The test programs' one message handler, and the scopes through which a test reads the log.
// Every message the log receives becomes a line "category: message"; each scope alive collects
// the lines it takes, and the message then goes on to the handler that was there before.
#include <QStringList>
#include <QtGlobal>

class QMessageLogContext;

namespace test {

class LogLines
{
public:
    enum Takes {
        // Every line; a debug line taken is not printed.
        Everything,
        // The QML and JavaScript errors and warnings only (see isQmlProblem()); a problem
        // taken is the test's to look at and fails nothing.
        QmlProblems,
    };

    explicit LogLines(Takes takes);
    ~LogLines();
    LogLines(const LogLines &) = delete;
    LogLines &operator=(const LogLines &) = delete;

    QStringList lines() const;
    QString text() const { return lines().join(QLatin1Char('\n')); }
    bool contains(const QString &fragment) const;
    int count(const QString &fragment) const;
    void clear();

private:
    friend class LogRoute;
    const Takes m_takes;
    QStringList m_lines;
};

// What a test program does with a QML problem that no QmlProblems scope took: fails the test
// that is running. `line` is "category: message".
using QmlProblemReport = void (*)(QtMsgType type, const QMessageLogContext &context, const QString &message,
                                  const QString &line);

// Puts the handler in front of the one in place, the first time it is called (a scope does it
// too when it is the first); with `report`, a QML problem no scope took goes to it.
void routeLogThroughTests(QmlProblemReport report = nullptr);

} // namespace test
