// Test entry point: a GUI application on the offscreen platform, then every test; a QML or
// JavaScript problem in the log fails the test that is running.
#include "app/core/services/web_engine_rasterizer.h"
#include "support/qml_problems.h"
#include "support/x_display.h"

#include <QApplication>
#include <QTemporaryFile>
#include <cstdio>
#include <cstdlib>
#include <QQuickStyle>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The offscreen platform's screen is 800 x 600 unless told otherwise; the window fits itself
// to its screen, so the tests give it a desktop screen on which it opens at its usual size.
void giveOffscreenADesktopScreen(QTemporaryFile &config)
{
    if (qgetenv("QT_QPA_PLATFORM") != "offscreen" || !config.open())
        return;
    config.write(R"({"screens": [{"name": "desktop", "x": 0, "y": 0, "width": 1920, "height": 1080,
                     "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.fileName().toLocal8Bit());
}

bool listsTests(int argc, char **argv)
{
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--gtest_list_tests")
            return true;
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // The roads driven through the X server: a display of their own, on the xcb platform.
    if (qEnvironmentVariableIsSet("QALVORIN_OWN_X_DISPLAY") && !listsTests(argc, argv))
        test::startOwnXDisplay();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryFile screenConfig;
    giveOffscreenADesktopScreen(screenConfig);
    qputenv("QALVORIN_SECURE_STORE", "file");
    // As the application does: the web engine before the application object, which is a
    // QApplication (the dashboard's charts and the receipt web view are widgets underneath).
    initializeWebEngine();
    QApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("QalvorinTests"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    ::testing::InitGoogleMock(&argc, argv);
    // A QML or JavaScript error or warning fails the test whose screen printed it.
    test::failTestsOnQmlProblems();
    const int result = RUN_ALL_TESTS();
    // Qt Multimedia's sample cache can deadlock in its exit-time destructor while its loader
    // thread still decodes a sound a test played: leave without the static destructors, after
    // the leak check a sanitizer build would have run at exit.
#if defined(__SANITIZE_ADDRESS__)
    __lsan_do_leak_check();
#endif
    // No destructor runs after _Exit: the screen's file goes now (read once, at start).
    screenConfig.remove();
    test::stopOwnXDisplay();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(result);
}
