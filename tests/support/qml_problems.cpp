#include "support/qml_problems.h"

#include <QMutex>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace test {

namespace {

QMutex g_mutex;
QtMessageHandler g_previous = nullptr;
QStringList *g_expected = nullptr;

bool fromQmlSource(const char *file)
{
    const QLatin1String path(file ? file : "");
    return path.endsWith(QLatin1String(".qml")) || path.endsWith(QLatin1String(".js")) || path.endsWith(QLatin1String(".mjs"));
}

void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isQmlProblem(type, context, message)) {
        const QString line = QString::fromUtf8(context.category ? context.category : "default") + QStringLiteral(": ") + message;
        bool expected = false;
        {
            QMutexLocker lock(&g_mutex);
            if (g_expected) {
                *g_expected << line;
                expected = true;
            }
        }
        if (!expected)
            ADD_FAILURE() << "QML problem: " << line.toStdString();
    }
    if (g_previous)
        g_previous(type, context, message);
}

} // namespace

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
    static const QRegularExpression scriptError(QStringLiteral(R"(\b(TypeError|ReferenceError|RangeError|SyntaxError|URIError|EvalError)\b)"));
    return fromQmlSource(context.file) || located.match(message).hasMatch() || scriptError.match(message).hasMatch();
}

void failTestsOnQmlProblems() { g_previous = qInstallMessageHandler(handle); }

ExpectedQmlProblems::ExpectedQmlProblems()
{
    QMutexLocker lock(&g_mutex);
    delete g_expected;
    g_expected = new QStringList;
}

ExpectedQmlProblems::~ExpectedQmlProblems()
{
    QMutexLocker lock(&g_mutex);
    delete g_expected;
    g_expected = nullptr;
}

QStringList ExpectedQmlProblems::lines() const
{
    QMutexLocker lock(&g_mutex);
    return g_expected ? *g_expected : QStringList();
}

} // namespace test
