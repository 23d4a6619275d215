/*
 * Fills the preferences, the key-value store and the secure store with a signed-in state, runs a
 * sign-in or sign-out of SessionService, and compares what is left key by key. The fixture's
 * stores are shared by the helpers and the service, so a case that follows another in one test
 * must first remove what the earlier one left. Preferences are compared as a complete set, which
 * catches a key that wrongly stays as well as one that wrongly goes. The other tests cover the
 * employee id, the drawer controller's part in a sign-out, and calls made while a sign-out is
 * already running.
 */
#include "app/core/services/biometric_service.h"
#include "app/core/services/session_service.h"
#include "app/modules/home/controllers/custom_drawer_controller.h"
#include "kit/container.h"
#include "kit/key_value_store.h"
#include "kit/preferences_store.h"
#include "kit/router.h"
#include "kit/secure_store.h"
#include "support/auth_fixture.h"

#include <gtest/gtest.h>

namespace {

class SessionServiceTest : public test::AuthFixture
{
protected:
    // The result is dereferenced unchecked, so the service must be registered in the container
    // before a test calls this.
    SessionService &session() { return *kit::Container::instance().find<SessionService>(); }

    // A signed-in state with a bit of everything.
    void signIn(const QString &userType, bool biometric)
    {
        kit::PreferencesStore &p = env.prefs();
        p.setString("token", "tok-1");
        p.setString("access_token", "acc-1");
        p.setString("user_type", userType);
        p.setInt("user_id", 42);
        p.setString("step", "2");
        p.setString("login_identifier", "+966500000000");
        // The spaces belong to the data: the fingerprint flag and the saved credentials below
        // carry them in their keys, so code that trimmed the name would look under a different
        // key.
        p.setString("last_employee_username", " Ali ");
        p.setString("role_name", "Admin");
        p.setString("user_permissions", "[\"sell\"]");
        p.setBool("is_cashier", true);
        p.setString("name", "Ali");
        p.setString("last_login_500000000", "2026-01-01T09:00:00.000");
        p.setString("pos_saved_printers_v1", "[{\"id\":\"p1\"}]");
        p.setString("pos_cashier_printer_id_v1", " p1 ");
        // An id of spaces only. The expected lists below have it dropped by a staff sign-out and
        // left untouched by a customer one, while the cashier printer's " p1 " stays, spaces
        // included, in both.
        p.setString("pos_kitchen_default_printer_id_v1", "   ");
        p.setInt("location_id", 3);
        p.setBool("is_pos_register_open", true);
        if (biometric)
            p.setBool("biometric_enabled_employee_ Ali ", true);
        // Another employee's flag, to show that a staff sign-out keeps at most the flag of the
        // last employee named.
        p.setBool("biometric_enabled_employee_Other", true);
        env.keyValue().write("token", "tok-1");
        env.keyValue().write("languageCode", "en");
        env.secure().write("employee_username_ Ali ", " Ali ");
        env.secure().write("employee_password_ Ali ", "pw");
    }

    // The preferences store holds these keys with these values, and no other key.
    void expectExactlyThesePreferences(const QList<QPair<QString, kit::Json>> &expected)
    {
        // The loop compares values; comparing the sorted key lists afterwards finds extra keys,
        // and sorting makes the order of the store and of the expected list irrelevant.
        QStringList expectedKeys;
        for (const auto &[key, value] : expected) {
            expectedKeys << key;
            EXPECT_EQ(env.prefs().value(key), value) << key.toStdString();
        }
        QStringList keys = env.prefs().keys();
        keys.sort();
        expectedKeys.sort();
        EXPECT_EQ(keys, expectedKeys);
    }
};

TEST_F(SessionServiceTest, EachSignOutLeavesExactlyItsKeys)
{
    using J = kit::Json;
    const J absent;
    struct Case {
        const char *name;
        QString userType;
        bool biometric;
        bool staff;
        QList<QPair<QString, J>> prefs; // every key left, with its value
    };
    // What belongs to the till rather than to the person, and so outlives all three sign-outs
    // below.
    const QList<QPair<QString, J>> device{
        {"pos_saved_printers_v1", "[{\"id\":\"p1\"}]"},
        {"pos_cashier_printer_id_v1", " p1 "},
        {"location_id", 3},
        {"is_pos_register_open", true},
    };
    auto with = [](QList<QPair<QString, J>> base, QList<QPair<QString, J>> more) { return base + more; };
    // signIn writes 18 preferences, or 19 with the fingerprint flag. Staff keep 4 of them, plus
    // the name and its flag when fingerprint sign-in is on, since the next fingerprint sign-in
    // needs both. A customer sign-out keeps 12 and removes six: token, access_token, user_type,
    // user_id, step and login_identifier.
    const Case cases[] = {
        {"staff with fingerprint sign-in", "employee", true, true,
         with(device, {{"last_employee_username", " Ali "}, {"biometric_enabled_employee_ Ali ", true}})},
        {"staff without fingerprint sign-in", "employee", false, true, device},
        {"customer", "customer", false, false,
         with(device, {{"last_employee_username", " Ali "},
                       {"role_name", "Admin"},
                       {"user_permissions", "[\"sell\"]"},
                       {"is_cashier", true},
                       {"name", "Ali"},
                       {"last_login_500000000", "2026-01-01T09:00:00.000"},
                       {"pos_kitchen_default_printer_id_v1", "   "},
                       {"biometric_enabled_employee_Other", true}})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // signIn with biometric false does not remove an existing flag, so without this the second
        // case would start with the flag the first one leaves.
        env.prefs().clear();
        signIn(c.userType, c.biometric);
        // Start from another page, so that finding only the login page afterwards proves the
        // sign-out replaced the whole stack.
        router().offAllNamed("/home_view");
        test::LogCapture log;
        test::run(c.staff ? session().signOutStaffAsync() : session().signOutCustomerAsync());

        expectExactlyThesePreferences(c.prefs);

        // No token anywhere; the saved credentials and the rest of the key-value store stay.
        EXPECT_FALSE(env.prefs().getString("token"));
        EXPECT_FALSE(env.prefs().getString("access_token"));
        // The token was written to two stores, and removing it from the preferences alone would
        // leave this copy behind.
        EXPECT_TRUE(env.keyValue().read("token").is_null());
        EXPECT_EQ(env.keyValue().readString("languageCode"), "en");
        for (const QString &key : env.secure().keys())
            EXPECT_FALSE(key.startsWith("prefs.")) << key.toStdString();
        EXPECT_EQ(env.secure().read("employee_password_ Ali "), "pw");

        EXPECT_EQ(stackNames(), QStringList{"/customer-login"});
        EXPECT_FALSE(session().signingOut());
        EXPECT_TRUE(log.contains(c.staff ? "DEBUG: Logout done. Session cleared, printers preserved." : "DEBUG: All storage cleared for customer."));
    }
}

TEST_F(SessionServiceTest, EachSignInWritesItsKeysAndTheKeyValueCopyOfTheToken)
{
    using J = kit::Json;
    struct Case {
        const char *name;
        SignIn signIn;
        QList<QPair<QString, J>> prefs; // every key written, with its value
    };
    // employee_id is written only when the sign-in carries an id, as in the second case. The
    // password grant stores its token under access_token and writes no user_type.
    const Case cases[] = {
        {"staff", SignIn::employee("tok-e", " Ali "),
         {{"token", "tok-e"}, {"user_type", "employee"}, {"last_employee_username", " Ali "}}},
        {"staff named by the server", SignIn::employee("tok-e", "Ali", 7),
         {{"token", "tok-e"}, {"user_type", "employee"}, {"last_employee_username", "Ali"}, {"employee_id", 7}}},
        {"customer", SignIn::customer("tok-c", 42), {{"token", "tok-c"}, {"user_type", "customer"}, {"user_id", 42}}},
        {"phone and password", SignIn::passwordGrant("acc-p"), {{"access_token", "acc-p"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.prefs().clear();
        // The first two cases use the same token, so a copy left by the first would hide a missing
        // write in the second.
        env.keyValue().remove("token");
        ASSERT_TRUE(SessionService::recordSignIn(c.signIn));
        expectExactlyThesePreferences(c.prefs);
        // The copy is under "token" for each kind of sign-in, even the password grant, whose
        // preference key is access_token.
        EXPECT_EQ(env.keyValue().read("token"), c.signIn.token.toStdString());
    }
}

// The user a till sells as is the one signed in last: a sign-in that does not name its user
// leaves nobody named, never the one before.
TEST_F(SessionServiceTest, TheStaffMemberSignedInIsTheLastOneNamed)
{
    env.prefs().clear();
    EXPECT_EQ(SessionService::signedInEmployeeId(), std::nullopt);
    ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee("t1", "manager", 8)));
    EXPECT_EQ(SessionService::signedInEmployeeId(), 8);
    // No id here, so the 8 stored for the manager must be removed, not merely left unwritten;
    // otherwise ali would sell as the manager.
    ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee("t2", "ali")));
    EXPECT_EQ(SessionService::signedInEmployeeId(), std::nullopt);
    // Names an employee again, so that the sign-out has an id to clear.
    ASSERT_TRUE(SessionService::recordSignIn(SignIn::employee("t3", "ali", 7)));
    test::run(session().signOutStaffAsync());
    EXPECT_EQ(SessionService::signedInEmployeeId(), std::nullopt);
}

TEST_F(SessionServiceTest, EverySignOutEmptiesTheDrawerHeaderOnceItsControllerExists)
{
    kit::Container &di = kit::Container::instance();
    for (const bool staff : {true, false}) {
        SCOPED_TRACE(staff ? "staff" : "customer");
        // lazyPut only registers the factory; the find below builds the controller, which must
        // exist before the sign-out. Without it a customer sign-out leaves "name" in place, as the
        // customer case of the first test expects.
        di.lazyPut<CustomDrawerController>([] { return std::make_unique<CustomDrawerController>(); });
        ASSERT_NE(di.find<CustomDrawerController>(), nullptr);
        signIn(staff ? "employee" : "customer", false);
        // signIn writes "name" but not these two, and checking that they are gone means something
        // only if they were there.
        for (const char *key : {"email", "profile_image_url"})
            env.prefs().setString(key, "x");
        test::LogCapture log;
        test::run(staff ? session().signOutStaffAsync() : session().signOutCustomerAsync());
        for (const char *key : {"name", "email", "profile_image_url"})
            EXPECT_FALSE(env.prefs().containsKey(key)) << key;
        EXPECT_EQ(log.count("User data cleared on logout."), 1);
        // Removed on each pass, so that the next one registers and builds a controller of its own.
        di.remove<CustomDrawerController>();
        test::processEvents(); // released for good
    }
}

TEST_F(SessionServiceTest, StaffSignOutKeepsAnAbsentLocationAbsent)
{
    env.prefs().setString("token", "t");
    env.prefs().setString("user_type", "employee");
    test::run(session().signOutStaffAsync());
    // A sign-out that wrote back a default for a missing location, printer or register state would
    // leave a key here.
    EXPECT_TRUE(env.prefs().keys().isEmpty());
}

TEST_F(SessionServiceTest, ASecondSignOutWhileOneRunsIsIgnored)
{
    signIn("employee", true);
    int started = 0;
    // The signal also fires when the flag goes back to false; the check inside counts only the
    // start and makes the nested calls while the first sign-out is still running.
    QObject::connect(&session(), &SessionService::signingOutChanged, [&] {
        if (session().signingOut()) {
            ++started;
            session().signOutCustomer(); // a second tap while the first runs
            session().signOutStaff();
        }
    });
    test::LogCapture log;
    test::run(session().signOutStaffAsync());
    EXPECT_EQ(started, 1);
    // One line for each of the two nested calls, the customer one and the staff one.
    EXPECT_EQ(log.count("DEBUG: Logout already running; ignored."), 2);
    // This is the beginning of the staff sign-out's closing line, so one match means that it ran
    // to its end once.
    EXPECT_EQ(log.count("DEBUG: Logout done."), 1);
    EXPECT_FALSE(log.contains("DEBUG: All storage cleared for customer."));
    EXPECT_EQ(env.prefs().getBool("biometric_enabled_employee_ Ali "), true);
}

} // namespace
