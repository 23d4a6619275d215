/*
 * Runs the real start-up against a temporary store folder and checks what it leaves behind: the
 * route, language, layout direction, theme, registered services and stored secrets. A launch case
 * may first seed the store files, then calls start(), then reads the result through the window,
 * the router and the container. The container and the store directory are process-wide state, so
 * the fixture sets them before a case and clears them after it. The drawer case launches nothing
 * and drives the container's scopes directly.
 */
#include "app/core/services/app_services.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/connection_service.h"
#include "app/core/services/notification_service.h"
#include "app/core/services/my_services.h"
#include "app/my_app.h"
#include "app/modules/home/bindings/home_page_bindings.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "app/modules/settings/controllers/settings_controller.h"
#include "app/core/bindings/initial_binding.h"
#include "app/core/class/crud.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"
#include "kit/router.h"
#include "kit/store_paths.h"
#include "kit/translations.h"
#include "support/test_env.h"

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before a store is opened, so that what a case seeds and what the launch reads lie in
        // the same folder.
        kit::StorePaths::setDirectory(dir.path());
        kit::Container::instance().reset();
    }
    void TearDown() override
    {
        // The application goes first, while the services in the container still exist. Events
        // still queued then run before the store directory is cleared.
        app.reset();
        kit::Container::instance().reset();
        test::processEvents();
        kit::StorePaths::setDirectory({});
    }
    std::unique_ptr<MyApp> start() { return test::run(startApplication()); }

    // Declared before app, so it is destroyed after it: the folder outlives the application that
    // uses its files.
    QTemporaryDir dir;
    std::unique_ptr<MyApp> app;
};

TEST_F(StartupTest, FirstLaunchOnEmptyStoresIsArabicLightOnSplash)
{
    // Capturing has to begin before start(), because the first push is logged during the launch.
    test::LogCapture log;
    app = start();
    ASSERT_TRUE(app);
    QQuickWindow *window = app->window();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->title(), "Qalvorin");
    EXPECT_EQ(app->router().currentRoute(), "/splash");
    EXPECT_EQ(app->translations().language(), "ar");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::RightToLeft);
    auto *root = window->findChild<QQuickItem *>("root");
    ASSERT_NE(root, nullptr);
    EXPECT_FALSE(kit::Container::instance().find<SettingsController>()->isDarkMode());

    // The first push has no previous route on either channel.
    EXPECT_TRUE(log.contains("qalvorin.nav: ➡️ didPush: /splash | prev=null"));
    EXPECT_TRUE(log.contains("qalvorin.nav.observer: 📌 PUSH => /splash | from=null"));
    EXPECT_TRUE(log.contains("qalvorin.nav: 🧭 ROUTE CHANGE => current=/splash | previous=null | args=null | isBack=false"));

    // Start-up registered the app-wide services, MyServices first.
    kit::Container &di = kit::Container::instance();
    for (bool registered : {di.isRegistered<MyServices>(), di.isRegistered<BiometricService>(), di.isRegistered<ExcelExportService>(),
                            di.isRegistered<HtmlToRasterService>(), di.isRegistered<Crud>(), di.isRegistered<CrudJson>(),
                            di.isRegistered<CrudWithFile>(), di.isRegistered<ConnectionService>()})
        EXPECT_TRUE(registered);
    // Compares pointers: the biometric service must hold the container's own MyServices, not a
    // second instance.
    EXPECT_EQ(di.find<BiometricService>()->services(), di.find<MyServices>());
    EXPECT_TRUE(NotificationService::instance().isInitialised());

    // The splash screen is what the window shows.
    auto *stack = window->findChild<QQuickItem *>("routeStack");
    ASSERT_NE(stack, nullptr);
    auto *current = stack->property("currentItem").value<QQuickItem *>();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->objectName(), "SplashView");
}

TEST_F(StartupTest, StoredEnglishAndDarkModeAreAppliedAtLaunch)
{
    {
        // Both values must be stored before start(), which applies them. English also turns the
        // layout left to right, where the empty stores gave right to left.
        kit::KeyValueStore &store = *test::run(openKeyValueStore());
        store.write("languageCode", "en");
        store.write("isDarkMode", true);
    }
    app = start();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->translations().language(), "en");
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_TRUE(kit::Container::instance().find<SettingsController>()->isDarkMode());
}

TEST_F(StartupTest, PasswordsSavedInTheOwnerOnlyFileBeforeAreRemovedTokensStay)
{
    // Written by an earlier version, which saved them where no keyring answered.
    {
        kit::FileSecureStore file(QDir(dir.path()).filePath("secure.json"));
        file.write("employee_username_ali", "ali");
        file.write("employee_password_ali", "pw-1234");
        // The launch must keep this entry. Preferences later read it as "token", without the
        // "prefs." prefix.
        file.write("prefs.token", "tok");
    }
    app = start();
    ASSERT_TRUE(app);
    QFile f(QDir(dir.path()).filePath("secure.json"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Searches the raw bytes, so a leftover counts wherever it stands in the file. "employee_"
    // covers the user name's key as well as the password's.
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("pw-1234"));
    EXPECT_FALSE(bytes.contains("employee_"));
    EXPECT_EQ(MyServices::preferences()->getString("token"), "tok");
}

TEST_F(StartupTest, CorruptStoresDoNotStopTheLaunch)
{
    QFile f(QDir(dir.path()).filePath("preferences.json"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not json at all");
    // Closing flushes the text to disk before the launch reads it.
    f.close();
    app = start();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->router().currentRoute(), "/splash");
}

TEST(DrawerBindingTest, ALazyDrawerControllerOfTheRouteStandsAndLeavesWithIt)
{
    kit::Container &di = kit::Container::instance();
    di.reset();
    di.beginScope("route#1:/home_view");
    di.lazyPut<CustomDrawerController>([] { return std::make_unique<CustomDrawerController>(); });
    // Runs while the lazy factory is registered but has built nothing yet, and must leave that
    // registration in place. Had it added one outside the scope, the controller would still be
    // registered after releaseScope().
    DrawerBinding::dependencies();
    di.endScope();
    CustomDrawerController *first = di.find<CustomDrawerController>();
    // The factory builds once: a second find() gives the same object.
    EXPECT_EQ(di.find<CustomDrawerController>(), first);
    di.releaseScope("route#1:/home_view");
    EXPECT_FALSE(di.isRegistered<CustomDrawerController>());
    di.reset();
}

} // namespace
