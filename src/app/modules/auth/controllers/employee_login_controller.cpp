/*
 * Signs an employee in through the repository, either with the typed credentials or with stored
 * ones that are used once a fingerprint check has passed. Both ways are coroutines that share the
 * status as a gate: while it is loading, neither starts a new request. A pointer that notices the
 * controller's destruction is checked after the waits, before members are touched again. A
 * successful reply is first recorded as the session, and the change of route comes last because it
 * may take the screen away.
 */
#include "app/modules/auth/controllers/employee_login_controller.h"

#include "app/core/config/app_settings.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/function_input.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/biometric_service.h"
#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "app/data/repositories/auth/employee_auth_repository.h"
#include "kit/log.h"
#include "kit/preferences_store.h"

#include <QDesktopServices>
#include <QPointer>
#include <QUrl>

namespace {
Q_LOGGING_CATEGORY(lcEmployeeLogin, "qalvorin.auth.employee_login")
const QString kErrorTitle = QStringLiteral("خطأ");
} // namespace

// The biometric service may be null here; both coroutines that use it test the pointer first.
EmployeeLoginController::EmployeeLoginController()
    : m_repository(kit::Container::instance().find<EmployeeAuthRepository>()),
      m_services(MyServices::find()),
      m_biometric(kit::Container::instance().find<BiometricService>())
{
}

// Signals only on a real change, so a two-way binding from the view settles instead of echoing.
void EmployeeLoginController::setUsername(const QString &value)
{
    if (m_username == value)
        return;
    m_username = value;
    Q_EMIT usernameChanged();
}

void EmployeeLoginController::setPassword(const QString &value)
{
    if (m_password == value)
        return;
    m_password = value;
    Q_EMIT passwordChanged();
}

void EmployeeLoginController::setStatus(StatusRequest status)
{
    if (m_status == status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void EmployeeLoginController::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT passwordHiddenChanged();
}

// An empty error text means valid: validInput returns nullopt for a good password, and value_or
// turns that into the empty string. The signal goes out only when the message differs from the one
// already shown.
bool EmployeeLoginController::validate()
{
    // The user name accepts any text, the empty text included.
    const QString error = validInput(m_password, 6, 30, QStringLiteral("password")).value_or(QString());
    if (error != m_passwordError) {
        m_passwordError = error;
        Q_EMIT passwordErrorChanged();
    }
    return error.isEmpty();
}

// The returned task is dropped on purpose. A QCoro task starts at once and keeps running without
// its handle, so the view's call returns at the first real wait.
void EmployeeLoginController::login() { loginAsync(); }

void EmployeeLoginController::loginWithBiometric() { loginWithBiometricAsync(); }

void EmployeeLoginController::loginAsCustomer() { nav::offAllNamed(QStringLiteral("/customer-login")); }

void EmployeeLoginController::startFree()
{
    const QUrl address(AppSettings::instance().value(AppSettings::WebsiteUrl) + QStringLiteral("/business/register"));
    if (!QDesktopServices::openUrl(address))
        KIT_LOG(lcEmployeeLogin, QStringLiteral("Could not launch ") + address.toString());
}

QCoro::Task<void> EmployeeLoginController::loginAsync()
{
    // A second press while a sign-in runs starts nothing.
    if (m_status == StatusRequest::loading || !validate())
        co_return;
    // Copies, because the fields can be edited while the request runs. The name recorded in the
    // session and the credentials saved afterwards must be the ones the server accepted.
    const QString username = m_username;
    const QString password = m_password;
    setStatus(StatusRequest::loading);

    // Becomes null if the controller is destroyed during the wait; no member may be read after
    // co_await until it has been tested.
    QPointer<EmployeeLoginController> self(this);
    const Result<EmployeeLoginResponse> result = co_await m_repository->login(username, password);
    if (!self)
        co_return;

    // The status returns to none, not to a failure value, so the form stays in place and the
    // snackbar alone tells the reason.
    if (result.isFailure()) {
        setStatus(StatusRequest::none);
        if (result.failure() == StatusRequest::offlinefailure)
            feedback::errorSnackbar(QStringLiteral("no_internet_connection"), QStringLiteral("check_internet_connection"));
        else
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("اسم المستخدم أو كلمة المرور غير صحيحة"));
        co_return;
    }

    const EmployeeLoginResponse &reply = result.value();
    const QString token = reply.token.value_or(QString());
    setStatus(StatusRequest::success);
    // The id is wrapped in an optional explicitly so that both branches of the conditional share a
    // type; a reply without a user gives nullopt for the id and the business.
    SessionService::recordSignIn(SignIn::employee(token, username, reply.user ? std::optional<qint64>(reply.user->id) : std::nullopt,
                             reply.user ? reply.user->businessId : std::nullopt));
    kit::PreferencesStore &prefs = m_services->sharedPreferences();

    const QString roleName = reply.role ? reply.role->name : QString();
    prefs.setString(QStringLiteral("role_name"), roleName);
    KIT_LOG(lcEmployeeLogin, QStringLiteral("🔥 Role Name: ") + roleName);

    // Starts as an array, so a reply without permissions is stored as [] and not as null; two
    // names a and b become ["a","b"]. It is written in either case, which replaces the list of an
    // earlier sign-in.
    kit::Json permissions = kit::Json::array();
    if (reply.user && reply.user->allPermissions)
        for (const QString &name : *reply.user->allPermissions)
            permissions.push_back(kit::toStd(name));
    prefs.setString(QStringLiteral("user_permissions"), kit::dumpJsonText(permissions));

    prefs.setBool(QStringLiteral("is_cashier"), reply.isCashier);
    KIT_LOG(lcEmployeeLogin, QStringLiteral("🔥 Saving is_cashier to Storage: ") + (reply.isCashier ? QStringLiteral("true") : QStringLiteral("false")));

    // Saved after every successful password sign-in, for a later fingerprint sign-in.
    saveCredentialsAfterLogin(username, password);
    // Leaving comes after the preferences are written, so the next screen finds them. The
    // credential save was started but not awaited, so it does not hold up the navigation.
    nav::offAllNamed(reply.isCashier ? QStringLiteral("/pos") : QStringLiteral("/home_view"));
}

// Takes its strings by value: the caller does not wait, and the coroutine must own them after
// loginAsync has ended. Without a biometric service it only logs, since the sign-in itself has
// already succeeded.
QCoro::Task<void> EmployeeLoginController::saveCredentialsAfterLogin(QString username, QString password)
{
    BiometricService *biometric = m_biometric;
    if (!biometric) {
        KIT_LOG(lcEmployeeLogin, QStringLiteral("Error saving credentials: BiometricService is not registered"));
        co_return;
    }
    co_await biometric->saveEmployeeCredentials(username, password);
}

// Goes from the cheapest check to the request: last user name, fingerprint enabled for it, stored
// credentials, fingerprint prompt, then the server. Each missing piece ends the attempt with its
// own message, so the prompt appears only when there is something to sign in with.
QCoro::Task<void> EmployeeLoginController::loginWithBiometricAsync()
{
    if (m_status == StatusRequest::loading)
        co_return;
    QPointer<EmployeeLoginController> self(this);
    try {
        // Thrown so that a missing service ends in the catch below, with the same message as other
        // errors.
        if (!m_biometric)
            throw std::runtime_error("BiometricService is not registered");
        // A local copy, so the steps between the first wait and the test of self read no member.
        BiometricService *biometric = m_biometric;
        const std::optional<QString> stored = m_services->sharedPreferences().getString(QStringLiteral("last_employee_username"));
        KIT_LOG(lcEmployeeLogin, QStringLiteral("loginWithBiometric: username = ") + stored.value_or(QStringLiteral("null")));
        if (!stored || stored->isEmpty()) {
            KIT_LOG(lcEmployeeLogin, QStringLiteral("loginWithBiometric: No username found"));
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("يرجى تسجيل الدخول أولاً باستخدام اسم المستخدم وكلمة المرور"));
            co_return;
        }
        const QString username = *stored;
        if (!co_await biometric->isBiometricEnabled(username)) {
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("يرجى تفعيل البصمة من الإعدادات"));
            co_return;
        }
        const auto credentials = co_await biometric->getEmployeeCredentials(username);
        if (!credentials) {
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("لا توجد بيانات محفوظة. يرجى تسجيل الدخول أولاً"));
            co_return;
        }
        if (!co_await biometric->authenticate(QStringLiteral("يرجى التحقق من البصمة لتسجيل الدخول"))) {
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("فشل التحقق من البصمة"));
            co_return;
        }
        // Tested again because the status is not loading during the prompt: a password sign-in may
        // have started meanwhile, and it takes precedence.
        if (!self || m_status == StatusRequest::loading)
            co_return;
        // The name stored with the password is the one sent and recorded; the remembered name
        // served only to look the credentials up.
        const QString savedName = credentials->value(QStringLiteral("username"));
        setStatus(StatusRequest::loading);
        const Result<EmployeeLoginResponse> result =
            co_await m_repository->login(savedName, credentials->value(QStringLiteral("password")));
        if (!self)
            co_return;
        if (result.isFailure()) {
            setStatus(StatusRequest::none);
            feedback::errorSnackbar(kErrorTitle, QStringLiteral("فشل تسجيل الدخول"));
            co_return;
        }
        const EmployeeLoginResponse &reply = result.value();
        const QString token = reply.token.value_or(QString());
        setStatus(StatusRequest::success);
        SessionService::recordSignIn(SignIn::employee(token, savedName, reply.user ? std::optional<qint64>(reply.user->id) : std::nullopt,
                             reply.user ? reply.user->businessId : std::nullopt));
        nav::offAllNamed(QStringLiteral("/home_view"));
    } catch (const std::exception &e) {
        // An exception from an awaited step arrives here after the wait, so the controller may
        // already be gone.
        if (!self)
            co_return;
        setStatus(StatusRequest::none);
        KIT_LOG(lcEmployeeLogin, QStringLiteral("Error during biometric login: ") + QString::fromUtf8(e.what()));
        feedback::errorSnackbar(kErrorTitle, QStringLiteral("حدث خطأ أثناء تسجيل الدخول"));
    }
}
