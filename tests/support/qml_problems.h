#pragma once
// The QML and JavaScript errors and warnings a test's screens print, wherever they are raised:
// a binding, a function a binding calls, a signal handler, a timer's callback, console.warn,
// a component that failed. In the test programs every such message fails the test that is
// running; a test that provokes one on purpose takes it with an ExpectedQmlProblems scope.
#include "support/log_lines.h"

#include <QtGlobal>

class QMessageLogContext;

namespace test {

// Whether a logged message is a QML or JavaScript error or warning.
bool isQmlProblem(QtMsgType type, const QMessageLogContext &context, const QString &message);

// Fails the running test on every QML or JavaScript problem the log receives (called once,
// before any test runs): by default a GoogleTest failure; a program with another test
// framework passes its own `report`.
void failTestsOnQmlProblems(QmlProblemReport report = nullptr);

// While alive, the problems the log receives are the test's to look at: collected here
// instead of failing the test.
class ExpectedQmlProblems : public LogLines
{
public:
    ExpectedQmlProblems()
        : LogLines(QmlProblems)
    {
    }
};

} // namespace test
