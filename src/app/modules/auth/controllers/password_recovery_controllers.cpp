/*
 * Runs password recovery in three steps: a phone number is exchanged for an email, a code sent for
 * that email is checked, and a new password is saved for it. Each step has its own controller, and
 * the email travels between them as a route argument. The requests follow one pattern: wait, check
 * that the controller still exists, then judge the result. A request can fail outright, or succeed
 * with a reply that refuses; the second case is reported with the reply's own message where it has
 * one.
 */
#include "app/modules/auth/controllers/password_recovery_controllers.h"

#include "app/core/class/crud.h"
#include "app/core/class/reply_fields.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/function_input.h"
#include "app/core/functions/handling_data.h"
#include "app/core/functions/user_feedback.h"
#include "app/data/models/auth/json_read.h"
#include "app/modules/auth/controllers/route_arguments.h"

#include <QPointer>

namespace {

// A resend counts as done unless the reply says otherwise through `status` or `success`.
bool resendAccepted(const kit::Json &reply)
{
    // An absent or null field has no say, but each one present must agree. An empty object is
    // accepted, as is status "success"; status "error" is refused, and so is success given as the
    // text "true", because only the boolean counts.
    const auto status = reply.find("status");
    if (status != reply.end() && !status->is_null() && !(status->is_string() && status->get<std::string>() == "success"))
        return false;
    const auto success = reply.find("success");
    if (success != reply.end() && !success->is_null() && !(success->is_boolean() && success->get<bool>()))
        return false;
    return true;
}

} // namespace

// ---- ResetPasswordControllerImp

ResetPasswordControllerImp::ResetPasswordControllerImp() : m_checkEmail(kit::Container::instance().findOrPut<Crud>(true)) {}

void ResetPasswordControllerImp::setStatus(StatusRequest status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

// Signals only when the message changes, and returns true when there is none.
bool ResetPasswordControllerImp::validate()
{
    const QString error = validInput(m_phone, 8, 10, QStringLiteral("phone")).value_or(QString());
    if (error != m_phoneError) {
        m_phoneError = error;
        Q_EMIT phoneErrorChanged();
    }
    return error.isEmpty();
}

void ResetPasswordControllerImp::resetPassword() { resetPasswordAsync(); }

void ResetPasswordControllerImp::goBack() { nav::back(); }

// The phone is only the key for the lookup; the reply must supply the email that the next step
// needs.
QCoro::Task<void> ResetPasswordControllerImp::resetPasswordAsync()
{
    if (m_status == StatusRequest::loading || !validate())
        co_return;
    QPointer<ResetPasswordControllerImp> self(this);
    setStatus(StatusRequest::loading);
    const JsonResult result = co_await m_checkEmail.postData(m_phone);
    if (!self)
        co_return;
    // A failed request shows nothing: the form comes back.
    setStatus(handlingData(result));
    if (result.isFailure())
        co_return;
    const kit::Json &reply = result.value();
    std::optional<QString> email;
    // Success alone is not enough: without an email the code screen would have nothing to verify
    // against, so such a reply is treated as a refusal.
    if (statusIsSuccess(reply) && auth::read::text(reply, "email", email) && email) {
        nav::toNamed(QStringLiteral("/verification_code_view"), QVariantMap{{QStringLiteral("email"), *email}});
        co_return;
    }
    feedback::errorDialog(QStringLiteral("Error"), messageOr(reply, QStringLiteral("Phone number not found")), StatusRequest::failure);
    // Replaces the status taken from the request, which had succeeded although its reply was of no
    // use.
    setStatus(StatusRequest::failure);
}

// ---- VerificationCodeControllerImp

VerificationCodeControllerImp::VerificationCodeControllerImp(const QVariant &arguments)
    : m_email(routeArgument(arguments, QStringLiteral("email"))), m_data(kit::Container::instance().findOrPut<Crud>(true))
{
}

// Stops the countdown here as well as in onClose, so it ends whether or not the close hook ran.
VerificationCodeControllerImp::~VerificationCodeControllerImp() { m_countdown.stop(); }

// The countdown runs from the opening of the screen, so the first resend is subject to it too.
void VerificationCodeControllerImp::onInit() { startTimer(); }

void VerificationCodeControllerImp::onClose() { m_countdown.stop(); }

void VerificationCodeControllerImp::setStatus(StatusRequest status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void VerificationCodeControllerImp::startTimer() { m_countdown.start(); }

void VerificationCodeControllerImp::resendCode() { resendCodeAsync(); }

void VerificationCodeControllerImp::verificationCodePassword(const QString &code) { verificationCodePasswordAsync(code); }

void VerificationCodeControllerImp::goBack() { nav::back(); }

// Leaves the status alone, so the code form is not put into loading. The countdown restarts only
// after an accepted resend; a refused one leaves it as it was, and the user can try again.
QCoro::Task<void> VerificationCodeControllerImp::resendCodeAsync()
{
    if (!m_countdown.canResend() || !m_email || m_email->isEmpty())
        co_return;
    QPointer<VerificationCodeControllerImp> self(this);
    const JsonResult result = co_await m_data.resendCode(*m_email);
    if (!self)
        co_return;
    if (result.isSuccess() && resendAccepted(result.value())) {
        feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("The code has been resent successfully"));
        startTimer();
        co_return;
    }
    // A failed request has no reply to read, so its reason comes from the failure status;
    // otherwise the reply's message is used.
    const QString reason = result.isFailure() ? statusText(result.failure()) : messageOr(result.value(), QStringLiteral("The operation failed"));
    feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("فشل في إعادة إرسال الرمز: ") + reason);
}

// The code is taken by value because the coroutine outlives the call that passed it by reference.
QCoro::Task<void> VerificationCodeControllerImp::verificationCodePasswordAsync(QString code)
{
    if (m_status == StatusRequest::loading)
        co_return;
    if (!m_email || m_email->isEmpty()) {
        feedback::errorDialog(QStringLiteral("Error"), QStringLiteral("Email not found. Please try again."), StatusRequest::failure);
        co_return;
    }
    QPointer<VerificationCodeControllerImp> self(this);
    setStatus(StatusRequest::loading);
    const JsonResult result = co_await m_data.postData(*m_email, code);
    if (!self)
        co_return;
    setStatus(handlingData(result));
    // Separates a request that went through from a code that was accepted; only both together lead
    // on to the new password.
    const bool verified = result.isSuccess() && statusIsSuccess(result.value());
    // Only a reply that refuses the code gets the dialog. A failed request keeps the status set
    // just above.
    if (result.isSuccess() && !verified) {
        feedback::errorDialog(QStringLiteral("Error"), messageOr(result.value(), QStringLiteral("Invalid verification code")),
                              StatusRequest::error);
        setStatus(StatusRequest::failure);
    }
    // Sent for an accepted code, a refused code and a failed request alike, and before the
    // navigation, after which this controller may be gone.
    Q_EMIT codeChecked();
    // The last step: this screen's route, and this controller with it, gives way to the next.
    if (verified)
        nav::offNamed(QStringLiteral("/new_password_view"), QVariantMap{{QStringLiteral("email"), *m_email}});
}

// ---- NewPasswordControllerImp

NewPasswordControllerImp::NewPasswordControllerImp(const QVariant &arguments)
    : m_email(routeArgument(arguments, QStringLiteral("email"))), m_data(kit::Container::instance().findOrPut<Crud>(true))
{
}

void NewPasswordControllerImp::setStatus(StatusRequest status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

// Sets both messages before returning, so a short password and a mismatch show together. One
// signal covers the two and is sent at each check.
bool NewPasswordControllerImp::validate()
{
    m_passwordError = validInput(m_password, 8, 100, QStringLiteral("password")).value_or(QString());
    m_confirmationError = m_confirmPassword == m_password ? QString() : QStringLiteral("password_mismatch");
    Q_EMIT errorsChanged();
    return m_passwordError.isEmpty() && m_confirmationError.isEmpty();
}

void NewPasswordControllerImp::saveNewPassword() { saveNewPasswordAsync(); }

// Clears the result of the last attempt, so the view can show the form again.
void NewPasswordControllerImp::backToForm() { setStatus(StatusRequest::none); }

void NewPasswordControllerImp::goBack() { nav::back(); }

QCoro::Task<void> NewPasswordControllerImp::saveNewPasswordAsync()
{
    if (m_status == StatusRequest::loading || !validate())
        co_return;
    // Checked after the form, so field errors come first, and before loading is set, so the early
    // return leaves the status unchanged.
    if (!m_email) {
        feedback::errorDialog(QStringLiteral("Error"), QStringLiteral("Email not found. Please restart the process."), StatusRequest::failure);
        co_return;
    }
    QPointer<NewPasswordControllerImp> self(this);
    setStatus(StatusRequest::loading);
    const JsonResult result = co_await m_data.postData(*m_email, m_password);
    if (!self)
        co_return;
    setStatus(handlingData(result));
    // No dialog here: the view learns of a failed request from the status alone.
    if (result.isFailure())
        co_return;
    if (statusIsSuccess(result.value())) {
        feedback::successDialog(QStringLiteral("Success"), QStringLiteral("The password has been changed successfully."));
        co_return;
    }
    feedback::errorDialog(QStringLiteral("Error"), messageOr(result.value(), QStringLiteral("Failed to update password.")), StatusRequest::failure);
    // Set after the dialog call, over the request's own status, so that a refused password counts
    // as a failure.
    setStatus(StatusRequest::failure);
}
