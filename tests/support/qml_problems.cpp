/*
 * Sorts log messages into QML or JavaScript problems and the rest, and hooks the reporting of such
 * problems into the tests' log routing. Severity is checked first, then the category, and only
 * uncategorised messages are judged by their source file or text.
 */
#include "support/qml_problems.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace test {

namespace {

bool fromQmlSource(const char *file)
{
    const QLatin1String path(file ? file : "");
    return path.endsWith(QLatin1String(".qml")) || path.endsWith(QLatin1String(".js")) || path.endsWith(QLatin1String(".mjs"));
}

void addGoogleTestFailure(QtMsgType, const QMessageLogContext &, const QString &, const QString &line)
{
    ADD_FAILURE() << "QML problem: " << line.toStdString();
}

} // namespace

// Debug and info output, such as console.log, is not a problem. A message under another named
// category is not one either, even if its text mentions a TypeError.
bool isQmlProblem(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg && type != QtFatalMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "default");
    if (category == QLatin1String("qml") || category == QLatin1String("js") || category.startsWith(QLatin1String("qt.qml")))
        return true;
    if (category != QLatin1String("default"))
        return false;
    // The engine's own reports carry the QML file they come from, and start with its address.
    static const QRegularExpression located(QStringLiteral(R"(^(qrc|file):[^ ]*\.m?(qml|js)(:\d+)?)"));
    // Matches anywhere in the text, for script errors logged without a QML address or source file.
    static const QRegularExpression scriptError(QStringLiteral(R"(\b(TypeError|ReferenceError|RangeError|SyntaxError|URIError|EvalError)\b)"));
    return fromQmlSource(context.file) || located.match(message).hasMatch() || scriptError.match(message).hasMatch();
}

void failTestsOnQmlProblems(QmlProblemReport report) { routeLogThroughTests(report ? report : addGoogleTestFailure); }

} // namespace test
