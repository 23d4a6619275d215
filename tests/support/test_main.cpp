// Test entry point: a GUI application on the offscreen platform, then every test.
#include "app/core/services/web_engine_rasterizer.h"

#include <QApplication>
#include <QQuickStyle>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QALVORIN_SECURE_STORE", "file");
    // As the application does: the web engine before the application object, which is a
    // QApplication (the dashboard's charts and the receipt web view are widgets underneath).
    initializeWebEngine();
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("QalvorinTests"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
