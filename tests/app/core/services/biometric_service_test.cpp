/*
 * Drives the biometric service through a fake verifier whose answers the tests set, and through
 * key stores whose contents they inspect. One part asks the verifier what is available and whether
 * the user is confirmed; errors there become plain refusals that only the log tells apart. The
 * other part keeps an enabled flag in the preferences and a user name and password in the secure
 * store, all under keys ending in the name as typed. Both parts meet in one rule: credentials are
 * kept only if the store is a keyring and the machine supports verification.
 */
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "kit/container.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"
#include "support/auth_fixture.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using test::FakeUserVerifier;

class BiometricServiceTest : public ::testing::Test
{
protected:
    // Declared before the service, which is given its address. Members are destroyed in reverse
    // order, so the service goes first and never holds a dangling pointer.
    test::MemoryKeyring keyring;
    test::AppEnvironment env;
    // Shared with the verifier that the service owns. This is how a test changes the answers after
    // the service has been built, and how it reads back the recorded requests.
    std::shared_ptr<FakeUserVerifier::State> state = std::make_shared<FakeUserVerifier::State>();
    BiometricService service{std::make_unique<FakeUserVerifier>(state), &keyring};
};

// Both support and at least one enrolled kind are needed. The platform's answer on whether it can
// check is logged but does not decide: the face case is available although that answer is false.
TEST_F(BiometricServiceTest, AvailabilityNeedsSupportAndAnEnrolledKind)
{
    struct Case {
        const char *name;
        bool supported;
        QList<BiometricKind> kinds;
        bool canCheck;
        bool platformError;
        bool expected;
        const char *logged;
    };
    const Case cases[] = {
        {"supported with a fingerprint", true, {BiometricKind::fingerprint}, true, false, true, "Can check biometrics: true"},
        {"cannot check does not matter", true, {BiometricKind::face}, false, false, true, "Can check biometrics: false"},
        {"no support", false, {BiometricKind::fingerprint}, true, false, false, "Device supported: false"},
        {"nothing enrolled", true, {}, true, false, false, "Available biometrics: []"},
        {"platform error", true, {BiometricKind::fingerprint}, true, true, false, "Error checking biometric availability: "},
    };
    // Each round resets the shared state by assigning to the object and not by making a new one;
    // the verifier would go on using the old object otherwise.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        *state = FakeUserVerifier::State{};
        state->supported = c.supported;
        state->kinds = c.kinds;
        state->canCheck = c.canCheck;
        // Support and a fingerprint are both present in this case, so only the error can turn the
        // answer into false.
        if (c.platformError)
            state->platformError = UserVerifierError{"NotAvailable", "no sensor"};
        // A new capture for each case, so that a line logged by an earlier one cannot satisfy the
        // check.
        test::LogCapture log;
        EXPECT_EQ(test::run(service.isBiometricAvailable()), c.expected);
        EXPECT_TRUE(log.contains(QString::fromUtf8(c.logged))) << log.text().toStdString();
    }
}

TEST_F(BiometricServiceTest, AuthenticateAsksForBiometricsOnlyAndTurnsErrorsIntoFalse)
{
    EXPECT_TRUE(test::run(service.authenticate("reason text")));
    // The verifier records each request. Exactly one entry also means that the service asked just
    // once.
    ASSERT_EQ(state->options.size(), 1);
    EXPECT_EQ(state->reasons.first(), "reason text");
    EXPECT_TRUE(state->options.first().biometricOnly);
    EXPECT_TRUE(state->options.first().stickyAuth);
    EXPECT_TRUE(state->options.first().sensitiveTransaction);
    EXPECT_TRUE(state->options.first().useErrorDialogs);

    state->verdict = false;
    EXPECT_FALSE(test::run(service.authenticate("r")));

    test::LogCapture log;
    // The verdict is still false from the step before, so it is the log line below that shows the
    // error was met.
    state->platformError = UserVerifierError{"LockedOut", "too many attempts"};
    EXPECT_FALSE(test::run(service.authenticate("r")));
    EXPECT_TRUE(log.contains("Platform exception during authentication: LockedOut - too many attempts"));
    // With the same error in place the list of kinds comes back empty, and nothing is thrown at
    // the caller.
    EXPECT_TRUE(test::run(service.getAvailableBiometrics()).isEmpty());

    // The platform error is cleared first, so the other kind of exception is the one that arises.
    // It gives the same false, but is logged under a different text.
    state->platformError.reset();
    state->throwOther = true;
    EXPECT_FALSE(test::run(service.authenticate("r")));
    EXPECT_TRUE(log.contains("Error during authentication: verifier broke"));
}

TEST_F(BiometricServiceTest, FlagsAndCredentialsBelongToTheUserNameAsTyped)
{
    EXPECT_FALSE(test::run(service.isBiometricEnabled("Ali")));
    EXPECT_TRUE(test::run(service.enableBiometric("Ali")));
    EXPECT_TRUE(test::run(service.isBiometricEnabled("Ali")));
    // No case folding: "Ali" and "ali" are two users.
    EXPECT_FALSE(test::run(service.isBiometricEnabled("ali")));
    test::run(service.disableBiometric("Ali"));
    EXPECT_FALSE(test::run(service.isBiometricEnabled("Ali")));
    EXPECT_EQ(env.prefs().getBool("biometric_enabled_employee_Ali"), false); // written false, not removed

    test::LogCapture log;
    EXPECT_TRUE(test::run(service.saveEmployeeCredentials("Ali", "s3cret!")));
    // Saved second to show that it does not overwrite the password stored for "Ali".
    EXPECT_TRUE(test::run(service.saveEmployeeCredentials("ali", "other")));
    EXPECT_EQ(keyring.read("employee_username_Ali"), "Ali");
    EXPECT_EQ(keyring.read("employee_password_Ali"), "s3cret!");
    const auto saved = test::run(service.getEmployeeCredentials("Ali"));
    // Ends the test here if nothing was found, as the lines below look into the result.
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->value("username"), "Ali");
    EXPECT_EQ(saved->value("password"), "s3cret!");
    EXPECT_EQ(test::run(service.getEmployeeCredentials("ali"))->value("password"), "other");
    EXPECT_FALSE(log.text().contains("s3cret!"));

    // The password key alone lost: no credentials.
    keyring.remove("employee_password_Ali");
    // Both entries are needed: a user name without its password counts as nothing saved, not as a
    // half-filled result.
    EXPECT_FALSE(test::run(service.getEmployeeCredentials("Ali")));

    // Removes the pair and not the password alone.
    test::run(service.deleteEmployeeCredentials("ali"));
    EXPECT_FALSE(keyring.read("employee_username_ali"));
    EXPECT_FALSE(keyring.read("employee_password_ali"));
}

TEST_F(BiometricServiceTest, CredentialsAreKeptOnlyInAKeyringOnAMachineThatVerifiesItsUser)
{
    struct Case {
        const char *name;
        bool keyring;
        bool verifier;
        bool kept; // saved at sign-in, and those from before survive start-up
    };
    const Case cases[] = {
        {"keyring and verifier", true, true, true},
        {"keyring without verifier", true, false, false},
        {"owner-only file with verifier", false, true, false},
        {"owner-only file without verifier", false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        test::MemoryKeyring memory;
        // Unlike the keyring in memory, this file is at the same path in every round.
        kit::FileSecureStore file(env.dir() + "/secure.json");
        // Both branches have to be the same type for the result to be a reference to one of the
        // two stores; the cast to the base class on one side makes the other convert as well.
        kit::SecureStore &store = c.keyring ? static_cast<kit::SecureStore &>(memory) : file;
        // Clears what the previous round left in the file, so the list of keys below holds this
        // round's entries only.
        for (const QString &key : store.keys())
            store.remove(key);
        // Set before the machine is built and used, since the verifier answers from this shared
        // state.
        state->supported = c.verifier;
        BiometricService machine(std::make_unique<FakeUserVerifier>(state), &store);

        // Left from before, beside a token.
        store.write("employee_username_old", "old");
        store.write("employee_password_old", "old-pw");
        store.write("prefs.token", "tok");
        // Runs before the new save, so the old pair and the new one are tested apart: the first by
        // this clean-up, the second by whether the save is accepted.
        test::run(machine.removeCredentialsThatCannotBeKept());
        EXPECT_EQ(test::run(machine.saveEmployeeCredentials("ali", "pw-1234")), c.kept);

        // The token stays in all four cases. The clean-up may remove employee credentials only,
        // not everything in the store.
        QStringList expected{"prefs.token"};
        if (c.kept)
            expected << "employee_password_ali" << "employee_password_old" << "employee_username_ali" << "employee_username_old";
        // Both lists are sorted, so the order in which a store names its keys does not matter.
        QStringList keys = store.keys();
        keys.sort();
        expected.sort();
        EXPECT_EQ(keys, expected);
        EXPECT_EQ(test::run(machine.getEmployeeCredentials("ali")).has_value(), c.kept);
        // Reads the file itself and not through the store, to see that neither password was left
        // on disk. Finding the token's text shows that the file was written and that its entries
        // could be recognised in it.
        if (!c.keyring) {
            QFile written(env.dir() + "/secure.json");
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            const QByteArray bytes = written.readAll();
            EXPECT_FALSE(bytes.contains("pw-1234"));
            EXPECT_FALSE(bytes.contains("old-pw"));
            EXPECT_TRUE(bytes.contains("tok"));
        }
    }
}

TEST(BiometricServiceWithoutStores, AnswersItsFallbacksAndLogs)
{
    // Empties the container before the service is built without a store of its own, so it finds
    // neither preferences nor a secure store. Each call must then answer false or nothing and log
    // the reason, and no exception may reach the caller.
    kit::Container::instance().reset();
    BiometricService service(std::make_unique<FakeUserVerifier>(std::make_shared<FakeUserVerifier::State>()));
    test::LogCapture log;
    EXPECT_FALSE(test::run(service.isBiometricEnabled("a")));
    EXPECT_FALSE(test::run(service.enableBiometric("a")));
    EXPECT_FALSE(test::run(service.saveEmployeeCredentials("a", "b")));
    EXPECT_FALSE(test::run(service.getEmployeeCredentials("a")));
    EXPECT_TRUE(log.contains("Error checking biometric status: "));
    EXPECT_TRUE(log.contains("Error enabling biometric: "));
    EXPECT_TRUE(log.contains("Error saving employee credentials: "));
}

TEST(DesktopUserVerifierTest, ReportsNothingAvailableAndRefusesEveryRequest)
{
    test::AppEnvironment env;
    // Built without arguments, so no fake stands between the service and the platform. The three
    // answers have to agree: not available, no kinds, and a refused request.
    BiometricService service; // the platform's verifier
    EXPECT_FALSE(test::run(service.isBiometricAvailable()));
    EXPECT_TRUE(test::run(service.getAvailableBiometrics()).isEmpty());
    EXPECT_FALSE(test::run(service.authenticate("reason")));
}

} // namespace
