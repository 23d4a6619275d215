/*
 * Checks the sign-up form, registers the account and, if that succeeds, goes straight on to
 * request a verification code before opening the code screen. The status ties the steps together:
 * it stays at loading across both requests, which also blocks a second sign-up meanwhile, and ends
 * as success or failure. Errors in the form are kept by field name and stop the process before any
 * request is sent.
 */
#include "app/modules/auth/controllers/signup_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/function_input.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/user_registration_model.h"
#include "app/modules/auth/controllers/form_rules.h"
#include "app/modules/auth/controllers/phone_countries.h"

#include <QPointer>

SignupControllerImp::SignupControllerImp() = default;

void SignupControllerImp::setContactNumber(const QString &value)
{
    // Cuts the text to the length the country allows before the full number is built from it. With
    // "SA", which has 9 digits, "5012345678" becomes "501234567" and the full number
    // "+966501234567".
    m_contactNumber = value.left(phoneDigits());
    m_fullNumber = fullPhoneNumber(m_countryCode, m_contactNumber);
    Q_EMIT fieldsChanged();
}

int SignupControllerImp::phoneDigits() const { return phoneCountry(m_countryCode).digits; }

QVariantList SignupControllerImp::countries() const { return phoneCountriesForViews(); }

void SignupControllerImp::setStatus(StatusRequest status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void SignupControllerImp::backToForm() { setStatus(StatusRequest::none); }

bool SignupControllerImp::validate()
{
    // Collected afresh on every run, so a field that has been corrected loses its old message.
    QVariantMap errors;
    const auto check = [&errors](const char *field, std::optional<QString> error) {
        if (error)
            errors.insert(QString::fromLatin1(field), *error);
    };
    check("firstName", nameError(m_firstName));
    check("lastName", nameError(m_lastName));
    check("username", validInput(m_username, 0, 0, QStringLiteral("username")));
    check("email", validInput(m_email, 10, 100, QStringLiteral("email")));
    // The length must match the country exactly: "12345678" passes for "KW" with 8 digits and
    // fails for "SA" with 9.
    if (isDigits(m_contactNumber) && m_contactNumber.size() != phoneDigits())
        errors.insert(QStringLiteral("contactNumber"), QStringLiteral("Invalid Mobile Number"));
    check("password", validInput(m_password, 6, 100, QStringLiteral("password")));
    if (m_confirmpassword != m_password)
        errors.insert(QStringLiteral("confirmpassword"), QStringLiteral("password_mismatch"));
    m_errors = errors;
    // Emitted even when no error was found, since that is how earlier messages disappear from the
    // view.
    Q_EMIT errorsChanged();
    return errors.isEmpty();
}

// The returned task is dropped; a QCoro task starts at once and runs on without its handle.
void SignupControllerImp::signup() { signupAsync(); }

QCoro::Task<void> SignupControllerImp::signupAsync()
{
    // The loading test comes first, so a repeated tap during a request does not touch the errors
    // either.
    if (m_status == StatusRequest::loading || !validate())
        co_return;
    // Becomes null if the controller is destroyed while the request is pending. It lives in the
    // coroutine frame, so it can be tested after the await before any member is used.
    QPointer<SignupControllerImp> self(this);
    setStatus(StatusRequest::loading);
    UserRegistrationModel model;
    model.firstName = m_firstName;
    model.lastName = m_lastName;
    model.email = m_email;
    model.username = m_username;
    model.password = m_password;
    model.passwordConfirmation = m_confirmpassword;
    model.contactNumber = m_fullNumber.isEmpty() ? m_contactNumber : m_fullNumber;
    model.surname = m_surname.isEmpty() ? QStringLiteral("Mr") : m_surname;
    model.userType = m_userType;
    const ApiResponse<auth::UserModel> response = co_await m_service.registerUser(model);
    if (!self)
        co_return;
    if (response.success) {
        // The status remains at loading here; the second request decides how it ends.
        co_await requestAccountVerificationOtp();
        co_return;
    }
    feedback::errorDialog(QStringLiteral("Registration Failed"), response.message, StatusRequest::failure);
    setStatus(StatusRequest::failure);
}

QCoro::Task<void> SignupControllerImp::requestAccountVerificationOtp()
{
    QPointer<SignupControllerImp> self(this);
    setStatus(StatusRequest::loading);
    // One copy serves both the request and the route, so editing the field meanwhile cannot make
    // them name different accounts.
    const QString username = m_username;
    const ApiResponse<kit::Json> response = co_await m_service.requestAccountVerificationOtp(username);
    if (!self)
        co_return;
    if (response.success) {
        setStatus(StatusRequest::success);
        // Navigation comes last, so no member is used after it. The code screen allows a resend
        // only for this type.
        nav::offNamed(QStringLiteral("/verification_code_signup_view"),
                      QVariantMap{{QStringLiteral("identifier"), username}, {QStringLiteral("type"), QStringLiteral("account_verification")}});
        co_return;
    }
    feedback::errorDialog(QStringLiteral("OTP Request Failed"), response.message, StatusRequest::failure);
    setStatus(StatusRequest::failure);
}
