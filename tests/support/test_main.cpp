// Test entry point: a GUI application on the offscreen platform, then every test.
#include <QApplication>
#include <QQuickStyle>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QALVORIN_SECURE_STORE", "file");
    // QApplication: the charts of the dashboard draw through the graphics view.
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("QalvorinTests"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
