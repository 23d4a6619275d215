// Qt Quick Test entry point: every QML test case (tst_*.qml) below tests/ runs in an engine
// that imports module Qalvorin as the application does, with the application's singletons
// (translations, theme, router) over fresh stores. A QML or JavaScript error or warning the log
// receives, wherever it is raised, fails the test function that is running, as it fails the
// running test in the other test programs; a test that provokes a warning on purpose says so
// with ignoreWarning().
#include "app/my_app.h"
#include "support/qml_problems.h"
#include "support/test_env.h"

#include <QMessageLogContext>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QRegularExpression>
#include <QtQuickTest>
#include <memory>

namespace {

void failRunningQuickTest(QtMsgType type, const QMessageLogContext &context, const QString &message, const QString &line)
{
    if (type == QtWarningMsg) {
        // QTest fails the running test when the warning reaches it, unless the test said
        // ignoreWarning() for it.
        QTest::failOnWarning(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(message))));
        return;
    }
    QTest::qFail(qPrintable(QStringLiteral("QML problem: ") + line), context.file, context.line);
}

// QTest puts its own message handler in front of the one in place when its log starts, and
// passes nothing on to it while the log runs. Its log would start with the first test case; it
// starts here instead, so that the handler that fails tests on QML problems can go in front.
void startTestLog(QQmlEngine &engine)
{
    QQmlComponent component(&engine);
    component.setData("import QtTest\nTestResult {}\n", QUrl());
    const std::unique_ptr<QObject> result(component.create());
    if (!result || !QMetaObject::invokeMethod(result.get(), "startLogging"))
        qFatal("The test log did not start: %s", qPrintable(component.errorString()));
}

} // namespace

class QuickTestSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        qputenv("QALVORIN_SECURE_STORE", "file");
        QQuickStyle::setStyle(QStringLiteral("Material"));
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        if (m_app)
            return;
        // Before the first test file: the log, then the application, whose own problems fail
        // the run too.
        startTestLog(*engine);
        test::failTestsOnQmlProblems(failRunningQuickTest);
        m_env = std::make_unique<test::AppEnvironment>();
        // A screen that asks nothing of a server.
        m_app = std::make_unique<MyApp>(QStringLiteral("/auto-calculator"));
        if (!m_app->build())
            qFatal("The application did not start");
    }
    void cleanupTestCase()
    {
        m_app.reset();
        m_env.reset();
    }

private:
    std::unique_ptr<test::AppEnvironment> m_env;
    std::unique_ptr<MyApp> m_app;
};

int main(int argc, char **argv)
{
    QuickTestSetup setup;
    return quick_test_main_with_setup(argc, argv, "qalvorin_quick", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "quick_test_main.moc"
