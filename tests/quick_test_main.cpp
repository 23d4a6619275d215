// Qt Quick Test entry point: every QML test case (tst_*.qml) below tests/ runs in an engine
// that imports module Qalvorin as the application does, with the application's singletons
// (translations, theme, router) over fresh stores. A QML or JavaScript error or warning that
// a test case's engine reports fails the run, as it fails the other test programs.
#include "app/my_app.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>
#include <cstdio>
#include <memory>

class QuickTestSetup : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    void applicationAvailable()
    {
        qputenv("QALVORIN_SECURE_STORE", "file");
        QQuickStyle::setStyle(QStringLiteral("Material"));
        m_env = std::make_unique<test::AppEnvironment>();
        // A screen that asks nothing of a server.
        m_app = std::make_unique<MyApp>(QStringLiteral("/auto-calculator"));
        if (!m_app->build())
            qFatal("The application did not start");
        test::collectQmlWarnings(m_app->engine(), problems);
    }
    void qmlEngineAvailable(QQmlEngine *engine)
    {
        engine->addImportPath(QStringLiteral("qrc:/qt/qml"));
        test::collectQmlWarnings(*engine, problems);
    }
    void cleanupTestCase()
    {
        m_app.reset();
        m_env.reset();
    }

public:
    QStringList problems;

private:
    std::unique_ptr<test::AppEnvironment> m_env;
    std::unique_ptr<MyApp> m_app;
};

int main(int argc, char **argv)
{
    QuickTestSetup setup;
    const int result = quick_test_main_with_setup(argc, argv, "qalvorin_quick", QUICK_TEST_SOURCE_DIR, &setup);
    for (const QString &problem : std::as_const(setup.problems))
        std::fprintf(stderr, "FAIL! QML problem: %s\n", qPrintable(problem));
    return setup.problems.isEmpty() ? result : 1;
}

#include "quick_test_main.moc"
