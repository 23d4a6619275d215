/*
 * Runs the whole application window with simulated mouse and keyboard input, from the splash
 * through sign-in to the staff home. The helpers find controls by object name on the screen now
 * shown, send input to the window and wait for the router to reach a route. Virtual time drives
 * the splash delay, while real event processing lets pages load and requests finish. The stores
 * belong to the fixture and outlive an application object, which is how a restart is played out.
 */
#include "app/core/services/biometric_service.h"
#include "app/modules/auth/controllers/employee_login_controller.h"
#include "app/my_app.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "kit/secure_store.h"
#include "support/auth_fixture.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The real root window on fresh stores, against the loopback server.
class SignInFlowTest : public ::testing::Test
{
protected:
    SignInFlowTest() : env(server.baseUrl())
    {
        server.on("POST", "/api/v1/employee/login", 200,
                  kit::dumpJson({{"success", true}, {"token", "tok-1"}, {"role", {{"id", 1}, {"name", "Manager"}}}, {"is_cashier", false}}));
    }

    std::unique_ptr<MyApp> start()
    {
        auto app = std::make_unique<MyApp>();
        EXPECT_TRUE(app->build());
        return app;
    }
    // Returns the page on top of the route stack, or null when the stack is not found or holds no
    // item.
    static QQuickItem *screen(MyApp &app)
    {
        auto *stack = app.window()->findChild<QQuickItem *>(QStringLiteral("routeStack"));
        return stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
    }
    // Searches the current page alone, so a control of the same name on another page is not picked
    // up. Null means no such control; click and type turn that into a test failure.
    static QQuickItem *control(MyApp &app, const char *name)
    {
        QQuickItem *item = screen(app);
        return item ? item->findChild<QQuickItem *>(QString::fromLatin1(name)) : nullptr;
    }
    // The centre is mapped to scene coordinates because the mouse event goes to the window, not to
    // the item. A failed ASSERT leaves this helper but not the calling test.
    static void click(MyApp &app, QQuickItem *item)
    {
        ASSERT_NE(item, nullptr);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(app.window(), Qt::LeftButton, {}, centre.toPoint());
    }
    // Key events go to the window and reach whichever item has focus, so the field must take focus
    // first. The conversion limits the text to Latin-1 characters.
    static void type(MyApp &app, QQuickItem *field, const QString &text)
    {
        ASSERT_NE(field, nullptr);
        field->forceActiveFocus();
        for (QChar c : text)
            QTest::keyClick(app.window(), c.toLatin1());
    }
    // Gives up after 500 rounds of event processing, so a route that never comes fails the test
    // instead of hanging it.
    bool waitForRoute(MyApp &app, const QString &route)
    {
        for (int i = 0; i < 500 && app.router().currentRoute() != route; ++i)
            test::processEvents(10);
        return app.router().currentRoute() == route;
    }

    // Must be declared before env, whose constructor needs the server's base URL: members are
    // built in the order of declaration.
    test::LoopbackServer server;
    test::AppEnvironment env;
    test::VirtualTime time;
};

TEST_F(SignInFlowTest, TheSignInButtonRunsTheControllerOnceAndTheSplashRemembersTheStaffMember)
{
    {
        // The application lives in this inner block so that it is destroyed before the second one
        // is built on the same stores.
        std::unique_ptr<MyApp> app = start();
        app->window()->show();
        // First start: nobody is signed in.
        time.advance(3500);
        ASSERT_TRUE(waitForRoute(*app, "/customer-login"));
        click(*app, control(*app, "employeeLoginButton"));
        ASSERT_TRUE(waitForRoute(*app, "/employee-login"));
        test::processEvents(50);

        type(*app, control(*app, "usernameField"), "manager");
        type(*app, control(*app, "passwordField"), "pass123");
        auto *controller = kit::Container::instance().find<EmployeeLoginController>();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->username(), "manager");
        EXPECT_EQ(controller->password(), "pass123");

        QQuickItem *button = control(*app, "loginButton");
        click(*app, button);
        // Emits the signal directly, without a mouse event, so it arrives even if the first press
        // has disabled the button. The single request counted below therefore cannot rest on the
        // button's look alone.
        QMetaObject::invokeMethod(button, "clicked"); // a second press while the first runs
        ASSERT_TRUE(waitForRoute(*app, "/home_view"));
        test::processEvents(50);
        // The staff home loads its own data; one sign-in request was sent.
        QList<test::RecordedRequest> logins;
        for (const test::RecordedRequest &request : server.requests())
            if (request.path == QLatin1String("/api/v1/employee/login"))
                logins << request;
        ASSERT_EQ(logins.size(), 1);
        EXPECT_EQ(kit::parseJson(logins.first().body).value(), kit::Json({{"username", "manager"}, {"password", "pass123"}}));
        EXPECT_EQ(env.prefs().getString("token"), "tok-1");
        EXPECT_EQ(app->router().depth(), 1);
    }
    test::processEvents(50);

    // After a restart the splash sends the staff member to the staff home again.
    std::unique_ptr<MyApp> again = start();
    EXPECT_EQ(again->router().currentRoute(), "/splash");
    time.advance(3499);
    test::processEvents(20);
    EXPECT_EQ(again->router().currentRoute(), "/splash");
    time.advance(1);
    // The sign-in reply had is_cashier false, which is why the splash picks the staff home and not
    // /pos.
    ASSERT_TRUE(waitForRoute(*again, "/home_view"));
}

TEST_F(SignInFlowTest, TheUnlockScreenOffersTheNormalSignInWhereNoFingerprintIsAvailable)
{
    // Sets up by hand what the splash needs for the fingerprint screen: a token, the employee
    // type, a remembered name, and the flag and credentials stored under keys ending in that name.
    // The flag is a preference, while the credentials go into the secure store.
    env.prefs().setString("token", "t");
    env.prefs().setString("user_type", "employee");
    env.prefs().setString("last_employee_username", "ali");
    env.prefs().setBool("biometric_enabled_employee_ali", true);
    env.secure().write("employee_username_ali", "ali");
    env.secure().write("employee_password_ali", "pw");
    std::unique_ptr<MyApp> app = start();
    app->window()->show();
    time.advance(3500);
    ASSERT_TRUE(waitForRoute(*app, "/biometric_auth_view"));
    test::processEvents(50);
    EXPECT_EQ(screen(*app)->property("username").toString(), "ali");
    // This machine's verifier reports nothing available: the panel with the normal sign-in.
    QQuickItem *panel = control(*app, "notAvailablePanel");
    // Must stop here on null, because the next line reads through the pointer.
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    click(*app, control(*app, "normalLoginButton"));
    ASSERT_TRUE(waitForRoute(*app, "/login_view"));
}

} // namespace
