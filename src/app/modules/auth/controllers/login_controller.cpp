/*
 * Signs in by phone number, with the auth service deciding whether the password or a one-time code
 * is used. The entry point validates the form, sets the loading status and awaits one of the two
 * ways. The password way records the session and opens the home screen; the code way stores the
 * number and opens the verification screen, where the sign-in goes on. Each way reports its own
 * errors in a dialog and sets the failure status.
 */
#include "app/modules/auth/controllers/login_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/function_input.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "app/modules/auth/controllers/phone_countries.h"
#include "kit/preferences_store.h"

#include <QPointer>
#include <stdexcept>

namespace {
const QString kErrorKey = QStringLiteral("Error");
}

LoginControllerImp::LoginControllerImp() : m_services(MyServices::find()) {}

void LoginControllerImp::setPhone(const QString &value)
{
    // Extra characters are cut from the end: with nine digits allowed, 1234567890 is kept as
    // 123456789.
    const QString number = value.left(phoneDigits());
    if (number != m_phone) {
        m_phone = number;
        Q_EMIT phoneChanged();
    }
    // Compared separately from the phone, because after a change of country the same digits can
    // give another full number.
    const QString full = fullPhoneNumber(m_countryCode, m_phone);
    if (full != m_fullNumber) {
        m_fullNumber = full;
        Q_EMIT fullNumberChanged();
    }
}

void LoginControllerImp::setPassword(const QString &value)
{
    if (value == m_password)
        return;
    m_password = value;
    Q_EMIT passwordChanged();
}

// The one signal also refreshes the digit count, which is derived from the code.
void LoginControllerImp::setCountryCode(const QString &code)
{
    if (code == m_countryCode)
        return;
    m_countryCode = code;
    Q_EMIT countryCodeChanged();
}

int LoginControllerImp::phoneDigits() const { return phoneCountry(m_countryCode).digits; }

QVariantList LoginControllerImp::countries() const { return phoneCountriesForViews(); }

void LoginControllerImp::setStatus(StatusRequest status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void LoginControllerImp::togglePasswordHidden()
{
    m_passwordHidden = !m_passwordHidden;
    Q_EMIT passwordHiddenChanged();
}

void LoginControllerImp::backToForm() { setStatus(StatusRequest::none); }

bool LoginControllerImp::validate()
{
    // A numeric number must have the country's length; an empty or non-numeric one passes.
    m_phoneError = isDigits(m_phone) && m_phone.size() != phoneDigits() ? QStringLiteral("Invalid Mobile Number") : QString();
    // Both fields are checked before returning, so both messages can show at once; an empty
    // message means the field passed.
    m_passwordError = validInput(m_password, 8, 16, QStringLiteral("password")).value_or(QString());
    Q_EMIT errorsChanged();
    return m_phoneError.isEmpty() && m_passwordError.isEmpty();
}

void LoginControllerImp::smartLogin() { smartLoginAsync(); }

// The loading status set here is what turns away a second press. Nothing is read after the awaited
// sign-in returns normally, since its navigation may have released this controller.
QCoro::Task<void> LoginControllerImp::smartLoginAsync()
{
    if (m_status == StatusRequest::loading || !validate())
        co_return;
    QPointer<LoginControllerImp> self(this);
    setStatus(StatusRequest::loading);
    try {
        if (co_await m_service.shouldUseOtpLogin(m_phone))
            co_await loginWithOtp();
        else
            co_await loginWithPassword();
    } catch (const std::exception &e) {
        // Tested before the dialog too, so a screen that has been left shows no late error.
        if (!self)
            co_return;
        feedback::plainDialog(kErrorKey, QStringLiteral("حدث خطأ: ") + QString::fromUtf8(e.what()));
        setStatus(StatusRequest::failure);
    }
}

// Expects the caller to have validated the form and set the loading status.
QCoro::Task<void> LoginControllerImp::loginWithPassword()
{
    QPointer<LoginControllerImp> self(this);
    // Kept from before the request, so the login date is saved for the number that signed in even
    // if the field is edited meanwhile.
    const QString number = m_phone;
    try {
        const ApiResponse<kit::Json> response = co_await m_service.loginWithPassword(m_password, number);
        if (!self)
            co_return;
        if (!response.success) {
            feedback::plainDialog(kErrorKey, response.message);
            setStatus(StatusRequest::failure);
            co_return;
        }
        // Points into the response, so it is valid only while that lives. It stays null when the
        // data is missing or not an object, or when the token is absent or null; these cases share
        // one message.
        const kit::Json *token = nullptr;
        if (response.data && response.data->is_object()) {
            const auto it = response.data->find("access_token");
            if (it != response.data->end() && !it->is_null())
                token = &*it;
        }
        if (!token) {
            feedback::plainDialog(kErrorKey, QStringLiteral("Failed to obtain the access token."));
            setStatus(StatusRequest::failure);
            co_return;
        }
        // A token of another type, such as the number 123, goes to the catch below instead of the
        // message for a missing token.
        if (!token->is_string())
            throw std::runtime_error("access_token is not a text");
        const QString accessToken = kit::fromStd(token->get<std::string>());
        // Recorded before the next wait, so the session is kept even if the controller is released
        // while the date is being saved.
        SessionService::recordSignIn(SignIn::passwordGrant(accessToken));
        co_await m_service.saveLastLoginDate(number);
        if (!self)
            co_return;
        m_services->sharedPreferences().setString(QStringLiteral("step"), QStringLiteral("2"));
        setStatus(StatusRequest::success);
        // The last step: the sign-in screen's route takes this controller with it.
        nav::offAllNamed(QStringLiteral("/home_view"));
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        feedback::plainDialog(kErrorKey, QStringLiteral("حدث خطأ أثناء تسجيل الدخول: ") + QString::fromUtf8(e.what()));
        setStatus(StatusRequest::failure);
    }
}

QCoro::Task<void> LoginControllerImp::loginWithOtp() { co_await loginAndSendOtp(); }

// Has no test for a running request, because smartLoginAsync calls it with the status already at
// loading.
QCoro::Task<void> LoginControllerImp::loginAndSendOtp()
{
    if (!validate())
        co_return;
    QPointer<LoginControllerImp> self(this);
    setStatus(StatusRequest::loading);
    // One copy serves the request, the stored identifier and the route argument, so the
    // verification screen works with the number the code was requested for.
    const QString full = m_fullNumber;
    try {
        const ApiResponse<kit::Json> response = co_await m_service.requestLoginOtp(full);
        if (!self)
            co_return;
        if (response.success) {
            // Both values are stored before the verification screen opens, so they are in place
            // when it starts.
            kit::PreferencesStore &prefs = m_services->sharedPreferences();
            prefs.setString(QStringLiteral("login_identifier"), full);
            prefs.setString(QStringLiteral("step"), QStringLiteral("1"));
            setStatus(StatusRequest::success);
            nav::toNamed(QStringLiteral("/whatsapp_verification_view"),
                         QVariantMap{{QStringLiteral("phone"), full}, {QStringLiteral("type"), QStringLiteral("login_verification")}});
        } else {
            feedback::plainDialog(kErrorKey, response.message);
            setStatus(StatusRequest::failure);
        }
    } catch (const std::exception &e) {
        if (!self)
            co_return;
        feedback::plainDialog(kErrorKey, QStringLiteral("حدث خطأ أثناء طلب رمز التحقق: ") + QString::fromUtf8(e.what()));
        setStatus(StatusRequest::failure);
    }
}
