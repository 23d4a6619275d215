/*
 * Runs the fingerprint unlock controller against a scripted server and a verifier whose answers
 * the tests set. Enrolment has two independent halves, the switch and the saved credentials, and a
 * test stores the halves it needs before it calls the controller. Results are read back from the
 * notices, the route stack, the stores and the last request. The controller is looked up after its
 * route opens, and again when a test reopens the route.
 */
#include "app/core/services/biometric_service.h"
#include "app/modules/auth/bindings/auth_bindings.h"
#include "app/modules/auth/controllers/biometric_auth_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

using feedback::Kind;

class BiometricAuthTest : public test::AuthFixture
{
protected:
    BiometricAuthTest()
    {
        open("/biometric_auth_view", QVariantMap{{"username", "ali"}});
        controller = kit::Container::instance().find<BiometricAuthController>();
    }
    // Writes either half without the other, so a case can hold a switch with no credentials or the
    // reverse. The saved password is the "pw" that the unlock test expects in the request body.
    void enroll(bool flag, bool credentials)
    {
        if (flag)
            test::run(biometric().enableBiometric("ali"));
        if (credentials)
            test::run(biometric().saveEmployeeCredentials("ali", "pw"));
    }
    BiometricAuthController *controller = nullptr;
};

TEST_F(BiometricAuthTest, EveryFailureButARefusedVerificationGoesBackToTheSignIn)
{
    struct Case {
        const char *name;
        bool flag;
        bool credentials;
        bool verdict;
        int serverStatus;
        QString title;
        QString message;
        QString route;
    };
    // The first three cases script status 200 yet expect a message about the switch, the
    // credentials or the finger, so they end before the server's answer matters. The last one has
    // everything in place and fails on the 401 alone. Only a refused finger leaves the user on
    // this screen.
    const Case cases[] = {
        {"switch off", false, true, true, 200, "error_title", "biometric_not_enabled_for_user", "/employee-login"},
        {"credentials lost", true, false, true, 200, "error_title", "no_saved_credentials", "/employee-login"},
        {"verification refused", true, true, false, 200, "verification_failed", "biometric_verification_failed", "/biometric_auth_view"},
        {"password changed on the server", true, true, true, 401, "error_title", "login_failed", "/employee-login"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.prefs().clear();
        // The credentials are deleted apart from the preferences; otherwise the pair saved for
        // "switch off" would still be there for "credentials lost".
        test::run(biometric().deleteEmployeeCredentials("ali"));
        enroll(c.flag, c.credentials);
        verifier->verdict = c.verdict;
        server.on("POST", "/api/v1/employee/login", c.serverStatus, json({{"message", "Unauthenticated."}}));
        open("/biometric_auth_view", QVariantMap{{"username", "ali"}});
        controller = kit::Container::instance().find<BiometricAuthController>();
        test::run(controller->authenticateWithBiometricAsync("ali"));
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, c.title, c.message));
        EXPECT_EQ(currentRoute(), c.route);
        EXPECT_FALSE(controller->isAuthenticating());
        EXPECT_FALSE(env.prefs().getString("token"));
    }
}

TEST_F(BiometricAuthTest, UnlockSignsInAgainAndLandsCashiersOnTheStaffHomeToo)
{
    enroll(true, true);
    // The stored flag and the reply both say cashier, and the route is still /home_view, whereas a
    // password sign-in sends a cashier to /pos.
    env.prefs().setBool("is_cashier", true);
    server.on("POST", "/api/v1/employee/login", 200, json({{"success", true}, {"token", "fresh"}, {"is_cashier", true}}));
    test::run(controller->authenticateWithBiometricAsync("ali"));
    EXPECT_EQ(verifier->reasons, QStringList{"place_finger_on_sensor"});
    EXPECT_EQ(bodyJson(server.lastRequest()), kit::Json({{"username", "ali"}, {"password", "pw"}}));
    EXPECT_EQ(env.prefs().getString("token"), "fresh");
    EXPECT_EQ(env.prefs().getString("user_type"), "employee");
    EXPECT_EQ(env.prefs().getString("last_employee_username"), "ali");
    EXPECT_EQ(env.keyValue().readString("token"), "fresh");
    EXPECT_EQ(stackNames(), QStringList{"/home_view"});
}

TEST_F(BiometricAuthTest, TheFingerprintButtonNeedsAvailabilityAndAnEnrolledKind)
{
    struct Case {
        bool supported;
        QList<BiometricKind> kinds;
        bool ready;
    };
    // Both conditions are needed: a supported device with no enrolled kind is not ready, and
    // neither is an unsupported one that lists a face. The availability counts as known even when
    // the answer is no.
    for (const Case &c : {Case{true, {BiometricKind::fingerprint}, true}, Case{true, {}, false}, Case{false, {BiometricKind::face}, false}}) {
        verifier->supported = c.supported;
        verifier->kinds = c.kinds;
        test::run(controller->checkAvailabilityAsync());
        EXPECT_TRUE(controller->availabilityKnown());
        EXPECT_EQ(controller->biometricReady(), c.ready);
    }
    controller->goToNormalLogin();
    // A single name on the stack shows that the login page replaces the fingerprint screen instead
    // of lying on top of it.
    EXPECT_EQ(stackNames(), QStringList{"/login_view"});
}

} // namespace
