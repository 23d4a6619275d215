/*
 * Tests staff sign-in on one controller in two ways: with a typed name and password, and with a
 * fingerprint that unlocks the saved pair. A granted password sign-in fills the preferences,
 * copies the token to the key-value store, saves the pair in the keyring and picks the landing
 * page by role. The fingerprint path reads that pair back and posts it to the same endpoint, but
 * leaves the role name alone and has one landing page. Failures return the status to none and show
 * an error notice, so the user can try again.
 */
#include "app/core/services/biometric_service.h"
#include "app/modules/auth/bindings/auth_bindings.h"
#include "app/modules/auth/controllers/employee_login_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "kit/secure_store.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class EmployeeLoginTest : public test::AuthFixture
{
protected:
    EmployeeLoginTest()
    {
        open("/employee-login");
        controller = kit::Container::instance().find<EmployeeLoginController>();
    }

    void reply(const kit::Json &body, int status = 200) { server.on("POST", "/api/v1/employee/login", status, json(body)); }

    // Both variants carry the same role name, "Cashier#2", and differ only in is_cashier, so a
    // different landing page can come only from that flag.
    static kit::Json granted(bool cashier)
    {
        return {{"success", true},
                {"token", "tok-9"},
                {"user", {{"id", 5}, {"all_permissions", {"sell", "refund"}}}},
                {"role", {{"id", 2}, {"name", "Cashier#2"}}},
                {"is_cashier", cashier}};
    }

    EmployeeLoginController *controller = nullptr;
};

TEST_F(EmployeeLoginTest, PasswordSignInWritesTheSignInKeysAndLandsByRole)
{
    struct Case {
        const char *name;
        kit::Json reply;
        QString route;
        QString roleName;
        QString permissions;
        bool cashier;
        std::optional<qint64> userId; // the user the till sells as
    };
    // The bare reply has no user, role or cashier flag and is still accepted: the role name is
    // stored empty, the permissions as "[]", the flag as false, and employee_id is not written at
    // all.
    const Case cases[] = {
        {"cashier", granted(true), "/pos", "Cashier#2", R"(["sell","refund"])", true, 5},
        {"other staff", granted(false), "/home_view", "Cashier#2", R"(["sell","refund"])", false, 5},
        {"bare reply", {{"success", true}, {"token", "tok-9"}}, "/home_view", "", "[]", false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each success leaves the login page and fills the preferences, so every case starts from
        // cleared keys, a reopened route and a fresh lookup. Without the clearing, the bare reply
        // would find the employee_id 5 of the case before it.
        env.prefs().clear();
        open("/employee-login");
        controller = kit::Container::instance().find<EmployeeLoginController>();
        reply(c.reply);
        // The spaces are deliberate input: the name is sent, stored and built into the keyring
        // keys untrimmed, as in "employee_username_ Ali ".
        controller->setUsername(" Ali ");
        controller->setPassword("pass123");
        test::run(controller->loginAsync());

        const kit::Json body = bodyJson(server.lastRequest());
        EXPECT_EQ(body, kit::Json({{"username", " Ali "}, {"password", "pass123"}}));
        EXPECT_EQ(controller->status(), StatusRequest::success);
        EXPECT_EQ(env.prefs().getString("token"), "tok-9");
        EXPECT_EQ(env.prefs().getString("user_type"), "employee");
        EXPECT_EQ(env.prefs().getString("last_employee_username"), " Ali ");
        EXPECT_EQ(env.prefs().getString("role_name"), c.roleName);
        EXPECT_EQ(env.prefs().getString("user_permissions"), c.permissions);
        EXPECT_EQ(env.prefs().getBool("is_cashier"), c.cashier);
        // The value is the user's id 5, not the role's id 2. For the bare reply the comparison is
        // with nullopt, meaning that the key is absent.
        EXPECT_EQ(env.prefs().getInt("employee_id"), c.userId);
        EXPECT_EQ(env.keyValue().readString("token"), "tok-9");
        EXPECT_EQ(keyring.read("employee_username_ Ali "), " Ali ");
        EXPECT_EQ(keyring.read("employee_password_ Ali "), "pass123");
        EXPECT_EQ(stackNames(), QStringList{c.route});
    }
}

TEST_F(EmployeeLoginTest, EveryFailureWritesNothingAndSaysWhy)
{
    // One text for all four replies: the server's own "no" and "boom" are not shown to the user.
    const QString wrong = "اسم المستخدم أو كلمة المرور غير صحيحة";
    struct Case {
        const char *name;
        int status;
        kit::Json reply;
        QString title;
        QString message;
    };
    // The last reply has both success and a token, yet the role id "2" is a string, and that alone
    // makes the whole reply a failure.
    const Case cases[] = {
        {"refused", 200, {{"success", false}, {"message", "no"}}, "خطأ", wrong},
        {"server error", 500, {{"message", "boom"}}, "خطأ", wrong},
        {"success without token", 200, {{"success", true}}, "خطأ", wrong},
        {"role id not an integer", 200, {{"success", true}, {"token", "t"}, {"role", {{"id", "2"}, {"name", "x"}}}}, "خطأ", wrong},
    };
    controller->setUsername("ali");
    controller->setPassword("pass123");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // All cases expect the same title and text, so a notice left from the case before would
        // satisfy the checks if it were not cleared.
        notices.clear();
        reply(c.reply, c.status);
        test::run(controller->loginAsync());
        EXPECT_EQ(controller->status(), StatusRequest::none);
        ASSERT_TRUE(notices.last());
        EXPECT_EQ(notices.last()->kind, Kind::errorSnackbar);
        EXPECT_EQ(notices.last()->title, c.title);
        EXPECT_EQ(notices.last()->message, c.message);
        // The preferences are not cleared inside this loop, so a key written by any earlier case
        // would show up here too.
        EXPECT_TRUE(env.prefs().keys().isEmpty());
        EXPECT_EQ(currentRoute(), "/employee-login");
        EXPECT_EQ(controller->username(), "ali"); // the texts stay
    }
    // No connection is reported as such, not as a wrong password.
    env.goOffline();
    test::run(controller->loginAsync());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "no_internet_connection", "check_internet_connection"));
    // The four requests belong to the four cases; the offline attempt adds none.
    EXPECT_EQ(server.requestCount(), 4);
}

TEST_F(EmployeeLoginTest, ASecondPressWhileLoadingSendsOneRequest)
{
    server.on("POST", "/api/v1/employee/login", test::ScriptedReply{200, json(granted(false)), "application/json", 300});
    controller->setPassword("pass123");
    controller->login();
    // The status is already loading when login returns, before any event is processed, so both
    // presses below meet a sign-in that is under way.
    EXPECT_EQ(controller->status(), StatusRequest::loading);
    controller->login();
    controller->login();
    ASSERT_TRUE(server.waitForRequests(1));
    for (int i = 0; i < 300 && currentRoute() == "/employee-login"; ++i)
        test::processEvents(10);
    // Events go on being processed after the page has changed, so that a late second request would
    // still be counted.
    test::processEvents(100);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_EQ(currentRoute(), "/home_view");
}

TEST_F(EmployeeLoginTest, AServerThatNeverAnswersEndsTheSignInAfterThirtySecondsAndAllowsARetry)
{
    // Created before login, so that the time limit of the request runs on the virtual clock. The
    // other tests of this fixture run on real time.
    test::VirtualTime time;
    server.on("POST", "/api/v1/employee/login", test::ScriptedReply{.hang = true});
    controller->setPassword("pass123");
    controller->login();
    ASSERT_TRUE(server.waitForRequests(1));
    expectLoadingForThirtySeconds(time, [this] { return controller->status(); }, StatusRequest::none);
    // A timeout is reported with the same text as a refused sign-in, not with the notice for a
    // missing connection.
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "خطأ", "اسم المستخدم أو كلمة المرور غير صحيحة"));
    EXPECT_TRUE(env.prefs().keys().isEmpty());

    reply(granted(false));
    // The ended request must also free the controller: if it still counted as loading, this press
    // would be ignored and the second request would never arrive.
    controller->login();
    ASSERT_TRUE(server.waitForRequests(2));
    for (int i = 0; i < 300 && currentRoute() == "/employee-login"; ++i)
        test::processEvents(10);
    EXPECT_EQ(currentRoute(), "/home_view");
}

class FingerprintSignInTest : public EmployeeLoginTest
{
protected:
    // The name is always written, since the fingerprint path looks there for its user; the other
    // two pieces are optional. The password "saved-pw" differs from the typed "pass123", so a
    // request body shows where its password came from.
    void enroll(const QString &name, bool flag, bool credentials)
    {
        env.prefs().setString("last_employee_username", name);
        if (flag)
            test::run(biometric().enableBiometric(name));
        if (credentials)
            test::run(biometric().saveEmployeeCredentials(name, "saved-pw"));
    }
};

TEST_F(FingerprintSignInTest, EachMissingPieceStopsBeforeAnythingIsSent)
{
    struct Case {
        const char *name;
        QString username; // empty: none stored
        bool flag;
        bool credentials;
        bool verdict;
        QString message;
    };
    // The messages show which piece is missing: the name, the switch, the credentials or the
    // verdict. "switch off" has its credentials, and "credentials lost" has its switch, so each
    // case lacks only the piece it reports.
    const Case cases[] = {
        {"fresh install", "", false, false, true, "يرجى تسجيل الدخول أولاً باستخدام اسم المستخدم وكلمة المرور"},
        {"switch off", "ali", false, true, true, "يرجى تفعيل البصمة من الإعدادات"},
        {"credentials lost", "ali", true, false, true, "لا توجد بيانات محفوظة. يرجى تسجيل الدخول أولاً"},
        {"verification refused", "ali", true, true, false, "فشل التحقق من البصمة"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.prefs().clear();
        // The keyring is a store apart from the preferences, so the saved pair has to be removed
        // by hand or "credentials lost" would find the one from "switch off".
        keyring.remove("employee_username_ali");
        keyring.remove("employee_password_ali");
        if (!c.username.isEmpty())
            enroll(c.username, c.flag, c.credentials);
        verifier->verdict = c.verdict;
        test::run(controller->loginWithBiometricAsync());
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "خطأ", c.message));
        EXPECT_EQ(controller->status(), StatusRequest::none);
    }
    EXPECT_EQ(server.requestCount(), 0);
    // A single reason after four attempts shows that the finger is asked for only in the last
    // case, once every stored piece has been found.
    EXPECT_EQ(verifier->reasons, QStringList{"يرجى التحقق من البصمة لتسجيل الدخول"});
}

TEST_F(FingerprintSignInTest, SignsInWithTheSavedCredentialsAndAlwaysLandsOnTheStaffHome)
{
    enroll("ali", true, true);
    // Seeded to show what this path leaves alone: the reply names the role "Cashier#2", but "old
    // role" must still be there afterwards.
    env.prefs().setString("role_name", "old role");
    env.prefs().setBool("is_cashier", true);
    reply(granted(true));
    test::run(controller->loginWithBiometricAsync());
    EXPECT_EQ(bodyJson(server.lastRequest()), kit::Json({{"username", "ali"}, {"password", "saved-pw"}}));
    EXPECT_EQ(env.prefs().getString("token"), "tok-9");
    EXPECT_EQ(env.prefs().getString("user_type"), "employee");
    EXPECT_EQ(env.keyValue().readString("token"), "tok-9");
    EXPECT_EQ(env.prefs().getString("role_name"), "old role");
    EXPECT_EQ(stackNames(), QStringList{"/home_view"});
}

TEST_F(FingerprintSignInTest, AnOldPasswordFailsTheSignIn)
{
    enroll("ali", true, true);
    reply({{"success", false}}, 200);
    test::run(controller->loginWithBiometricAsync());
    // A refusal on this path has its own text, unlike the wrong name or password text of the typed
    // form.
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "خطأ", "فشل تسجيل الدخول"));
    EXPECT_EQ(controller->status(), StatusRequest::none);
    EXPECT_FALSE(env.prefs().getString("token"));
}

} // namespace
