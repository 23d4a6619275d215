// Qt Quick Test entry point: every QML test case (tst_*.qml) below tests/ runs in an engine
// that imports module Qalvorin as the application does, with the application's singletons
// (translations, theme, router) over fresh stores.
#include "app/my_app.h"
#include "support/test_env.h"

#include <QQmlEngine>
#include <QQuickStyle>
#include <QtQuickTest>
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
    }
    void qmlEngineAvailable(QQmlEngine *engine) { engine->addImportPath(QStringLiteral("qrc:/qt/qml")); }
    void cleanupTestCase()
    {
        m_app.reset();
        m_env.reset();
    }

private:
    std::unique_ptr<test::AppEnvironment> m_env;
    std::unique_ptr<MyApp> m_app;
};

QUICK_TEST_MAIN_WITH_SETUP(qalvorin_quick, QuickTestSetup)

#include "quick_test_main.moc"
