/*
 * Checks where the splash sends the user, judged from the stored token, user type, cashier flag
 * and fingerprint sign-in data. A test fills the stores, opens the splash, starts its controller
 * and moves virtual time up to the decision at 3500 ms. The stores must be filled before that
 * moment. Further tests cover the clean-up after a sign-in whose user type is missing and a
 * controller that is started twice.
 */
#include "app/core/services/biometric_service.h"
#include "app/modules/auth/bindings/auth_bindings.h"
#include "app/modules/auth/controllers/splash_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

class SplashTest : public test::AuthFixture
{
protected:
    // Opens the splash, lets `ms` of virtual time pass and returns the route then shown.
    QString after(qint64 ms)
    {
        // Time moves first and the event loop runs second, so a route change queued by an expired
        // timer has happened before the route is read.
        time.advance(ms);
        test::processEvents();
        return currentRoute();
    }
    void showSplash()
    {
        open("/splash");
        kit::Container::instance().find<SplashController>()->start();
    }

    test::VirtualTime time;
};

TEST_F(SplashTest, DecidesFromTheStoresAfterThreeAndAHalfSeconds)
{
    struct Case {
        const char *name;
        // An unset optional leaves its key out of the store, which is a different case from an
        // empty string: "empty token" stores "".
        std::optional<QString> token;
        std::optional<QString> userType;
        std::optional<QString> username;
        std::optional<bool> cashier;
        bool flag;
        bool credentials;
        QString route;
    };
    // A missing or empty token goes to the customer login. For an employee, a remembered user with
    // both flag and credentials goes to the fingerprint screen; otherwise a true cashier flag
    // gives /pos and anything else /home_view. A customer goes to the customer home, and any other
    // type, or none, to the employee login.
    const Case cases[] = {
        {"nobody", std::nullopt, std::nullopt, std::nullopt, std::nullopt, false, false, "/customer-login"},
        {"empty token", "", "employee", "ali", true, false, false, "/customer-login"},
        {"cashier", "t", "employee", "ali", true, false, false, "/pos"},
        {"other staff", "t", "employee", "ali", false, false, false, "/home_view"},
        {"no cashier flag", "t", "employee", "ali", std::nullopt, false, false, "/home_view"},
        {"no remembered user", "t", "employee", std::nullopt, true, true, true, "/pos"},
        {"flag on, credentials lost", "t", "employee", "ali", true, true, false, "/pos"},
        {"flag on, credentials saved", "t", "employee", "ali", true, true, true, "/biometric_auth_view"},
        {"empty remembered user with fingerprint", "t", "employee", "", false, true, true, "/biometric_auth_view"},
        {"customer", "t", "customer", std::nullopt, std::nullopt, false, false, "/customer-home"},
        {"unknown type", "t", "admin", std::nullopt, std::nullopt, false, false, "/employee-login"},
        {"no type", "t", std::nullopt, std::nullopt, std::nullopt, false, false, "/employee-login"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.prefs().clear();
        if (c.token)
            env.prefs().setString("token", *c.token);
        if (c.userType)
            env.prefs().setString("user_type", *c.userType);
        if (c.username)
            env.prefs().setString("last_employee_username", *c.username);
        if (c.cashier)
            env.prefs().setBool("is_cashier", *c.cashier);
        // Without a remembered user, the flag and credentials are saved for "x". That case still
        // ends at /pos, because nothing in the preferences points to "x". An empty name stays
        // empty, since value_or replaces only an unset value.
        const QString name = c.username.value_or("x");
        if (c.flag)
            test::run(biometric().enableBiometric(name));
        // Clearing the preferences does not cover the credentials, which are kept apart from them.
        // They are deleted on each pass before being saved again, or "ali" would carry them into a
        // case that expects them lost.
        test::run(biometric().deleteEmployeeCredentials(name));
        if (c.credentials)
            test::run(biometric().saveEmployeeCredentials(name, "pw"));

        showSplash();
        // Pins the delay to the millisecond: 3499 still shows the splash, and one more reaches the
        // 3500 at which the route changes.
        EXPECT_EQ(after(3499), "/splash");
        EXPECT_EQ(after(1), c.route);
        EXPECT_EQ(stackNames().size(), 1);
        if (c.route == "/biometric_auth_view") {
            EXPECT_EQ(currentArguments().value("username"), name);
        }
    }
}

TEST_F(SplashTest, ABrokenSignInIsClearedLikeAStaffSignOut)
{
    env.prefs().setString("token", "t");
    env.prefs().setString("role_name", "Admin");
    env.prefs().setString("pos_saved_printers_v1", "[1]");
    env.prefs().setInt("location_id", 4);
    env.prefs().setBool("is_pos_register_open", false);
    env.keyValue().write("token", "t");
    // The token is there but no user type, so the decision is the employee login. The clean-up
    // removes the token from both stores and the role name, but keeps the location, the register
    // state and the saved printers.
    showSplash();
    EXPECT_EQ(after(3500), "/employee-login");
    QStringList keys = env.prefs().keys();
    keys.sort();
    EXPECT_EQ(keys, (QStringList{"is_pos_register_open", "location_id", "pos_saved_printers_v1"}));
    EXPECT_TRUE(env.keyValue().read("token").is_null());
}

TEST_F(SplashTest, TheDecisionRunsOnce)
{
    showSplash();
    kit::Container::instance().find<SplashController>()->start();
    // Capturing begins after both starts but before time moves, so the decision's log line falls
    // inside it. Ten seconds is long enough for a second 3500 ms timer to show itself.
    test::LogCapture log;
    after(10000);
    EXPECT_EQ(log.count("💎 SPLASH READING is_cashier: false"), 1);
}

} // namespace
