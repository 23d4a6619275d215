// Test entry point: a GUI application on the offscreen platform, then every test.
#include "app/core/services/web_engine_rasterizer.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <QQuickStyle>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
    const int result = RUN_ALL_TESTS();
    // Qt Multimedia's sample cache can deadlock in its exit-time destructor while its loader
    // thread still decodes a sound a test played: leave without the static destructors, after
    // the leak check a sanitizer build would have run at exit.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
