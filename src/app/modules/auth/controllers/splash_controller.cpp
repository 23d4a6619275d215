/*
 * Waits once, then reads the stored sign-in state and replaces the splash screen with the route
 * that fits it. An employee with a token and a stored user name may be sent to biometric unlock
 * first; if that does not apply or fails, the ordinary choice by token and user type follows. The
 * choice uses no member of the controller, so its awaits do not depend on the object staying
 * alive.
 */
#include "app/modules/auth/controllers/splash_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QVariantMap>
#include <stdexcept>

namespace {
Q_LOGGING_CATEGORY(lcSplash, "qalvorin.auth.splash")
}

void SplashController::start()
{
    // The flag is set before scheduling, so showing the screen again cannot start a second
    // navigation.
    if (m_started)
        return;
    m_started = true;
    kit::Clock::instance().schedule(3500, this, [this] { navigateToNextScreen(); });
}

QCoro::Task<void> SplashController::navigateToNextScreen()
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    // Without a preferences store every value reads as absent, which leads to the customer login.
    const std::optional<QString> token = prefs ? prefs->getString(QStringLiteral("token")) : std::nullopt;
    const std::optional<QString> userType = prefs ? prefs->getString(QStringLiteral("user_type")) : std::nullopt;
    const std::optional<QString> username = prefs ? prefs->getString(QStringLiteral("last_employee_username")) : std::nullopt;
    const bool isCashier = prefs ? prefs->getBool(QStringLiteral("is_cashier")).value_or(false) : false;
    KIT_LOG(lcSplash, QStringLiteral("💎 SPLASH READING is_cashier: ") + (isCashier ? QStringLiteral("true") : QStringLiteral("false")));

    // An empty stored token counts as no token.
    const bool hasToken = token && !token->isEmpty();
    if (userType == QStringLiteral("employee") && hasToken && username) {
        try {
            auto *biometric = kit::Container::instance().find<BiometricService>();
            // Thrown inside the try block so that a missing service ends like a failed check:
            // logged, then the ordinary route.
            if (!biometric)
                throw std::runtime_error("BiometricService is not registered");
            const bool enabled = co_await biometric->isBiometricEnabled(*username);
            const auto credentials = co_await biometric->getEmployeeCredentials(*username);
            // Both are required: an enabled setting without stored credentials falls through to
            // the ordinary route.
            if (enabled && credentials) {
                nav::offAllNamed(biometricAuthRoute, QVariantMap{{QStringLiteral("username"), *username}});
                co_return;
            }
        } catch (const std::exception &e) {
            KIT_LOG(lcSplash, QStringLiteral("Biometric check skipped: ") + QString::fromUtf8(e.what()));
        }
    }

    QString destination;
    // Tested before the user type, so an employee without a token also lands on the customer
    // login.
    if (!hasToken) {
        destination = QStringLiteral("/customer-login");
    } else if (userType == QStringLiteral("employee")) {
        // The cashier flag matters only here, for an employee whose token is present.
        destination = isCashier ? QStringLiteral("/pos") : QStringLiteral("/home_view");
    } else if (userType == QStringLiteral("customer")) {
        destination = QStringLiteral("/customer-home");
    } else {
        // A token without a known user type is a broken sign-in: clear it the way a staff
        // sign-out does, keeping what belongs to the device.
        co_await SessionService::clearStaffSession();
        destination = QStringLiteral("/employee-login");
    }
    nav::offAllNamed(destination);
}
