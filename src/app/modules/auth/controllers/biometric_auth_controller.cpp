/*
 * Signs an employee in with saved credentials once the device has confirmed a fingerprint. The
 * checks run as one chain in a coroutine, and each outcome ends in a snackbar with a route change,
 * in the home page, or, for a failed fingerprint, back on the same screen. Replacing the routes
 * may destroy the controller while the coroutine still runs, so after a wait its members are
 * touched only behind a QPointer test.
 */
#include "app/modules/auth/controllers/biometric_auth_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "app/data/repositories/auth/employee_auth_repository.h"
#include "kit/log.h"

#include <QPointer>
#include <stdexcept>

namespace {
Q_LOGGING_CATEGORY(lcBiometricUnlock, "qalvorin.auth.biometric_unlock")
const QString kEmployeeLogin = QStringLiteral("/employee-login");
} // namespace

// The service may be null when it is not registered; both coroutines test for that before using
// it.
BiometricAuthController::BiometricAuthController()
    : m_biometric(kit::Container::instance().find<BiometricService>()), m_services(MyServices::find())
{
}

void BiometricAuthController::setAuthenticating(bool value)
{
    if (m_authenticating == value)
        return;
    m_authenticating = value;
    Q_EMIT isAuthenticatingChanged();
}

// The returned task is dropped: the coroutine runs on by itself and the view gets control back at
// the first wait. It catches its own exceptions, as no one awaits it.
void BiometricAuthController::authenticateWithBiometric(const QString &username) { authenticateWithBiometricAsync(username); }

void BiometricAuthController::checkAvailability() { checkAvailabilityAsync(); }

void BiometricAuthController::goToNormalLogin() { nav::offAllNamed(QStringLiteral("/login_view")); }

void BiometricAuthController::goToEmployeeLogin() { nav::offAllNamed(kEmployeeLogin); }

QCoro::Task<void> BiometricAuthController::checkAvailabilityAsync()
{
    QPointer<BiometricAuthController> self(this);
    bool ready = false;
    // Without the service `ready` stays false, yet the answer is still published below, so the
    // view does not wait for ever.
    if (BiometricService *biometric = m_biometric) {
        // Both questions are asked together.
        auto available = biometric->isBiometricAvailable();
        auto kinds = biometric->getAvailableBiometrics();
        // QCoro tasks start when they are called, so both questions are already running and these
        // lines only collect the answers in turn.
        const bool isAvailable = co_await std::move(available);
        const QList<BiometricKind> enrolled = co_await std::move(kinds);
        ready = isAvailable && !enrolled.isEmpty();
    }
    if (!self)
        co_return;
    // Both values are set before the one signal they share, so a view reading either property sees
    // a matching pair.
    m_availabilityKnown = true;
    m_biometricReady = ready;
    Q_EMIT availabilityChanged();
}

QCoro::Task<void> BiometricAuthController::authenticateWithBiometricAsync(QString username)
{
    // A second tap during a running sign-in does nothing. The flag is raised before the first
    // wait, which leaves no gap for another call.
    if (m_authenticating)
        co_return;
    QPointer<BiometricAuthController> self(this);
    setAuthenticating(true);
    try {
        if (!m_biometric)
            throw std::runtime_error("BiometricService is not registered");
        // A local copy of the pointer: from here to the QPointer test at the end no member is
        // read, so the chain can finish even if the controller is gone.
        BiometricService *biometric = m_biometric;
        // The cheap questions come first, so the user is asked for a finger only when sign-in is
        // enabled and there are credentials to use.
        if (!co_await biometric->isBiometricEnabled(username)) {
            feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("biometric_not_enabled_for_user"));
            nav::offAllNamed(kEmployeeLogin);
        } else if (const auto credentials = co_await biometric->getEmployeeCredentials(username); !credentials) {
            feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("no_saved_credentials"));
            nav::offAllNamed(kEmployeeLogin);
        } else if (!co_await biometric->authenticate(feedback::translate(QStringLiteral("place_finger_on_sensor")))) {
            // The user stays on the screen and may try again.
            feedback::errorSnackbar(QStringLiteral("verification_failed"), QStringLiteral("biometric_verification_failed"));
        } else {
            auto *repository = kit::Container::instance().find<EmployeeAuthRepository>();
            if (!repository)
                throw std::runtime_error("EmployeeAuthRepository is not registered");
            // The login uses the name stored with the credentials; the `username` argument only
            // served to find them.
            const QString savedName = credentials->value(QStringLiteral("username"));
            const Result<EmployeeLoginResponse> result =
                co_await repository->login(savedName, credentials->value(QStringLiteral("password")));
            if (result.isFailure()) {
                feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("login_failed"));
                nav::offAllNamed(kEmployeeLogin);
            } else {
                const EmployeeLoginResponse &reply = result.value();
                const QString token = reply.token.value_or(QString());
                // The session is recorded before the home route opens. A false result is thrown so
                // that it ends like the other errors, in the handler below.
                if (!SessionService::recordSignIn(
                        SignIn::employee(token, savedName, reply.user ? std::optional<qint64>(reply.user->id) : std::nullopt,
                             reply.user ? reply.user->businessId : std::nullopt)))
                    throw std::runtime_error("MyServices is not registered");
                nav::offAllNamed(QStringLiteral("/home_view"));
            }
        }
    } catch (const std::exception &e) {
        // The details go to the log only; the user gets a general message and the ordinary
        // employee login as a way on.
        KIT_LOG(lcBiometricUnlock, QStringLiteral("Error in biometric authentication: ") + QString::fromUtf8(e.what()));
        feedback::errorSnackbar(QStringLiteral("error_title"), QStringLiteral("error_occurred_during_login"));
        nav::offAllNamed(kEmployeeLogin);
    }
    if (self)
        setAuthenticating(false);
}
