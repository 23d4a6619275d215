/*
 * Wraps the platform's user verifier, the per-user switch and the saved credentials behind
 * coroutines that turn errors into a plain answer. The switch lives in the preferences store and
 * the credentials in a separate secure store, so changing one leaves the other as it was. Saving
 * first passes through canKeepCredentials(), and removeCredentialsThatCannotBeKept() applies the
 * same test to what is already stored. Helpers that find no store throw, and the operations
 * calling them catch that, log it and return their fallback.
 */
#include "app/core/services/biometric_service.h"

#include "app/core/services/my_services.h"
#include "kit/log.h"
#include "kit/preferences_store.h"
#include "kit/secure_store.h"

#include <stdexcept>

namespace {

Q_LOGGING_CATEGORY(lcBiometric, "qalvorin.biometric")


QString describe(const std::exception &e) { return QString::fromUtf8(e.what()); }
// This overload keeps the platform's error code in front of the message, which what() alone would
// not supply.
QString describe(const UserVerifierError &e) { return e.code + QStringLiteral(" - ") + e.message; }

// Throws when there is no MyServices, so call it only inside a try block. The callers' handlers
// turn the exception into a log line and the fallback.
kit::PreferencesStore &prefsOf(MyServices *services)
{
    if (!services)
        throw std::runtime_error("MyServices is not registered");
    return services->sharedPreferences();
}

// Builds the log form of the list, with names separated by commas inside brackets; an empty list
// gives "[]".
QString kindList(const QList<BiometricKind> &kinds)
{
    QStringList names;
    for (BiometricKind kind : kinds)
        names << biometricKindName(kind);
    return QLatin1Char('[') + names.join(QStringLiteral(", ")) + QLatin1Char(']');
}

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

// The initialiser of m_credentials reads m_services, so m_services must stay declared before it in
// the class. A store passed in wins; otherwise the one from MyServices is used, and with neither
// the pointer stays null.
BiometricService::BiometricService(std::unique_ptr<UserVerifier> verifier, kit::SecureStore *credentials)
    : m_verifier(std::move(verifier)),
      m_services(MyServices::find()),
      m_credentials(credentials ? credentials : m_services ? &m_services->secureStore() : nullptr)
{
}

// Turns a null store into an exception for operations that work inside a try block.
// canKeepCredentials() and removeCredentialsThatCannotBeKept() test the pointer themselves
// instead, because a missing store is an ordinary case for them.
kit::SecureStore &BiometricService::credentials() const
{
    if (!m_credentials)
        throw std::runtime_error("MyServices is not registered");
    return *m_credentials;
}

QCoro::Task<bool> BiometricService::canKeepCredentials()
{
    // The keyring test needs no waiting and settles the answer alone when it fails, so the
    // verifier is asked only if a keyring exists.
    if (!m_credentials || !m_credentials->isKeyring())
        co_return false;
    try {
        const bool verifies = co_await m_verifier->isDeviceSupported();
        co_return verifies;
    } catch (const UserVerifierError &e) {
        // The handler only logs; control then reaches the final co_return, so a check that fails
        // counts as "may not keep".
        KIT_LOG(lcBiometric, QStringLiteral("Error checking user verification: ") + describe(e));
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error checking user verification: ") + describe(e));
    }
    co_return false;
}

// Does nothing when credentials may be kept. A verifier error also makes canKeepCredentials()
// answer false, so that case leads to removal too.
QCoro::Task<void> BiometricService::removeCredentialsThatCannotBeKept()
{
    if (!m_credentials)
        co_return;
    const bool keep = co_await canKeepCredentials();
    if (keep)
        co_return;
    int removed = 0;
    for (const QString &key : m_credentials->keys()) {
        // With an empty user name the key functions return their bare prefixes, so this matches
        // the entries of every user, such as "employee_username_ana" and "employee_password_ana".
        // Other keys in the store stay. Changing a prefix in the header would leave entries saved
        // under the old one unmatched.
        if (key.startsWith(usernameKey({})) || key.startsWith(passwordKey({}))) {
            m_credentials->remove(key);
            ++removed;
        }
    }
    // Logged once for the whole pass, and not at all when nothing matched.
    if (removed > 0)
        KIT_LOG(lcBiometric, QStringLiteral("Saved credentials removed: this machine has no keyring or no user verification"));
}

BiometricService::~BiometricService() = default;

// The answer needs both a supported device and at least one listed biometric kind. Support is
// asked first, and a negative reply ends the check before the kinds are queried.
QCoro::Task<bool> BiometricService::isBiometricAvailable()
{
    try {
        const bool supported = co_await m_verifier->isDeviceSupported();
        KIT_LOG(lcBiometric, QStringLiteral("Device supported: ") + boolText(supported));
        if (!supported)
            co_return false;
        const QList<BiometricKind> kinds = co_await m_verifier->getAvailableBiometrics();
        KIT_LOG(lcBiometric, QStringLiteral("Available biometrics: ") + kindList(kinds));
        if (kinds.isEmpty())
            co_return false;
        // The value goes to the log only and does not change the answer, but an exception thrown
        // by this call still turns the answer into false.
        const bool canCheck = co_await m_verifier->canCheckBiometrics();
        KIT_LOG(lcBiometric, QStringLiteral("Can check biometrics: ") + boolText(canCheck));
        co_return true;
    } catch (const UserVerifierError &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error checking biometric availability: ") + describe(e));
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error checking biometric availability: ") + describe(e));
    }
    co_return false;
}

QCoro::Task<QList<BiometricKind>> BiometricService::getAvailableBiometrics()
{
    try {
        QList<BiometricKind> kinds = co_await m_verifier->getAvailableBiometrics();
        co_return kinds;
    } catch (const UserVerifierError &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error getting available biometrics: ") + describe(e));
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error getting available biometrics: ") + describe(e));
    }
    // An empty list therefore means either that no kind is available or that the query failed;
    // only the log tells them apart.
    co_return QList<BiometricKind>{};
}

// False covers both a negative verdict from the verifier and an error while asking, so a caller
// cannot tell them apart from the result.
QCoro::Task<bool> BiometricService::authenticate(QString reason)
{
    try {
        const AuthenticationOptions options;
        const bool verdict = co_await m_verifier->authenticate(reason, options);
        co_return verdict;
    } catch (const UserVerifierError &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Platform exception during authentication: ") + e.code + QStringLiteral(" - ") + e.message);
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error during authentication: ") + describe(e));
    }
    co_return false;
}

QCoro::Task<bool> BiometricService::isBiometricEnabled(QString username)
{
    try {
        // A user whose flag was never written reads as switched off.
        co_return prefsOf(m_services).getBool(flagKey(username)).value_or(false);
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error checking biometric status: ") + describe(e));
    }
    co_return false;
}

QCoro::Task<bool> BiometricService::enableBiometric(QString username)
{
    try {
        // A write that reports failure is raised as an exception so that it takes the same route
        // as a missing store: one log line, then false.
        if (!prefsOf(m_services).setBool(flagKey(username), true))
            throw std::runtime_error("the preferences store could not be written");
        KIT_LOG(lcBiometric, QStringLiteral("Biometric enabled for employee: ") + username);
        co_return true;
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error enabling biometric: ") + describe(e));
    }
    co_return false;
}

// Stores false rather than removing the key, which isBiometricEnabled() reads the same way as a
// missing one. The saved credentials are not deleted here; deleteEmployeeCredentials() does that.
// A failed write is only logged, since there is no result to carry it.
QCoro::Task<void> BiometricService::disableBiometric(QString username)
{
    try {
        if (!prefsOf(m_services).setBool(flagKey(username), false))
            throw std::runtime_error("the preferences store could not be written");
        KIT_LOG(lcBiometric, QStringLiteral("Biometric disabled for employee: ") + username);
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error disabling biometric: ") + describe(e));
    }
    co_return;
}

QCoro::Task<bool> BiometricService::saveEmployeeCredentials(QString username, QString password)
{
    try {
        // Fetched before the await, so a missing store ends the operation without asking the
        // verifier.
        kit::SecureStore &secure = credentials();
        const bool keep = co_await canKeepCredentials();
        if (!keep) {
            KIT_LOG(lcBiometric, QStringLiteral("Employee credentials not saved for: ") + username
                + QStringLiteral(" (this machine has no keyring or no user verification)"));
            co_return false;
        }
        // The user name is written first, and the password only if that worked. If the second
        // write fails, the user name entry may remain, but getEmployeeCredentials() needs both
        // entries and does not return half a pair.
        if (!secure.write(usernameKey(username), username) || !secure.write(passwordKey(username), password))
            throw std::runtime_error("the credential store could not be written");
        KIT_LOG(lcBiometric, QStringLiteral("Employee credentials saved for: ") + username);
        co_return true;
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error saving employee credentials: ") + describe(e));
    }
    co_return false;
}

// Empty when either entry is missing and also when the store cannot be reached; the second case
// leaves a log line.
QCoro::Task<std::optional<BiometricService::Credentials>> BiometricService::getEmployeeCredentials(QString username)
{
    try {
        kit::SecureStore &secure = credentials();
        const std::optional<QString> name = secure.read(usernameKey(username));
        const std::optional<QString> password = secure.read(passwordKey(username));
        if (!name || !password)
            co_return std::nullopt;
        co_return Credentials{{QStringLiteral("username"), *name}, {QStringLiteral("password"), *password}};
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error getting employee credentials: ") + describe(e));
    }
    co_return std::nullopt;
}

// Removes the two credential entries only; the user's switch in the preferences store keeps its
// value.
QCoro::Task<void> BiometricService::deleteEmployeeCredentials(QString username)
{
    try {
        kit::SecureStore &secure = credentials();
        if (!secure.remove(usernameKey(username)) || !secure.remove(passwordKey(username)))
            throw std::runtime_error("the credential store could not be written");
        KIT_LOG(lcBiometric, QStringLiteral("Employee credentials deleted for: ") + username);
    } catch (const std::exception &e) {
        KIT_LOG(lcBiometric, QStringLiteral("Error deleting employee credentials: ") + describe(e));
    }
    co_return;
}
