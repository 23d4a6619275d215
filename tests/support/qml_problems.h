#pragma once
// The QML and JavaScript errors and warnings a test's screens print, wherever they are raised:
// a binding, a function a binding calls, a signal handler, a timer's callback, console.warn,
// a component that failed. In the test programs every such message fails the test that is
// running; a test that provokes one on purpose takes it with an ExpectedQmlProblems scope.
#include <QStringList>
#include <QtGlobal>

class QMessageLogContext;

namespace test {

// Whether a logged message is a QML or JavaScript error or warning.
bool isQmlProblem(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Installs the message handler that fails the running test on every QML or JavaScript
// problem the log receives (once, before any test runs).
void failTestsOnQmlProblems();

// While alive, the problems the log receives are the test's to look at: collected here
// instead of failing the test.
class ExpectedQmlProblems
{
public:
    ExpectedQmlProblems();
    ~ExpectedQmlProblems();
    ExpectedQmlProblems(const ExpectedQmlProblems &) = delete;
    ExpectedQmlProblems &operator=(const ExpectedQmlProblems &) = delete;

    QStringList lines() const;
    QString text() const { return lines().join(QLatin1Char('\n')); }
};

} // namespace test
