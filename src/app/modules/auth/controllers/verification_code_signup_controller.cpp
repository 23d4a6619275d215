/*
 * Runs the screen where a new account's code is entered: it checks the code with the service and
 * can have another one sent once the countdown allows it. The route arguments are read once at
 * construction and tested when an action needs them. The countdown starts in onInit and starts
 * again after each successful resend.
 */
#include "app/modules/auth/controllers/verification_code_signup_controller.h"

#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/modules/auth/controllers/route_arguments.h"

#include <QPointer>

// Missing arguments do not fail here; they leave the optionals empty.
VerificationCodeSignupControllerImp::VerificationCodeSignupControllerImp(const QVariant &arguments)
    : m_identifier(routeArgument(arguments, QStringLiteral("identifier"))), m_type(routeArgument(arguments, QStringLiteral("type")))
{
}

// Covers an object that is destroyed without onClose having run.
VerificationCodeSignupControllerImp::~VerificationCodeSignupControllerImp() { m_countdown.stop(); }

void VerificationCodeSignupControllerImp::onInit() { startTimer(); }

void VerificationCodeSignupControllerImp::onClose() { m_countdown.stop(); }

void VerificationCodeSignupControllerImp::setStatus(StatusRequest status)
{
    if (status == m_status)
        return;
    m_status = status;
    Q_EMIT statusChanged();
}

void VerificationCodeSignupControllerImp::startTimer() { m_countdown.start(); }

void VerificationCodeSignupControllerImp::resendCode() { resendCodeAsync(); }

void VerificationCodeSignupControllerImp::checkVerificationCode(const QString &code) { checkVerificationCodeAsync(code); }

void VerificationCodeSignupControllerImp::goBack() { nav::back(); }

// An absent type compares unequal to the expected text, so it ends the call just as a different
// type does.
QCoro::Task<void> VerificationCodeSignupControllerImp::resendCodeAsync()
{
    // Only an account-verification code can be sent again.
    if (!m_countdown.canResend() || !m_identifier || m_identifier->isEmpty() || m_type != QStringLiteral("account_verification"))
        co_return;
    // Set before the await, because the controller may be destroyed while the request is pending;
    // a null pointer afterwards means no member may be used.
    QPointer<VerificationCodeSignupControllerImp> self(this);
    const ApiResponse<kit::Json> response = co_await m_service.requestAccountVerificationOtp(*m_identifier);
    if (!self)
        co_return;
    if (response.success) {
        feedback::successSnackbar(QStringLiteral("Success"), QStringLiteral("The code has been resent successfully"));
        // Restarted only on success, so after a failure the user can ask again at once.
        startTimer();
    } else {
        feedback::errorSnackbar(QStringLiteral("Error"), QStringLiteral("فشل في إعادة إرسال الرمز: ") + response.message);
    }
}

QCoro::Task<void> VerificationCodeSignupControllerImp::checkVerificationCodeAsync(QString code)
{
    // One check at a time: a second code sent in while the first is pending is ignored.
    if (m_status == StatusRequest::loading)
        co_return;
    // Tested before loading is set, so this early return leaves the status as it was.
    if (!m_identifier || m_identifier->isEmpty()) {
        feedback::errorDialog(QStringLiteral("Error"), QStringLiteral("Identifier not found. Please try again."), StatusRequest::failure);
        co_return;
    }
    QPointer<VerificationCodeSignupControllerImp> self(this);
    setStatus(StatusRequest::loading);
    const ApiResponse<kit::Json> response = co_await m_service.verifyAccountOtp(*m_identifier, code);
    if (!self)
        co_return;
    if (response.success) {
        feedback::successDialog(QStringLiteral("Success"), QStringLiteral("Account activated successfully"));
        setStatus(StatusRequest::success);
    } else {
        feedback::errorDialog(QStringLiteral("Error"), response.message, StatusRequest::failure);
        // The code entry shows empty boxes again for another attempt.
        setStatus(StatusRequest::failure);
    }
    // Comes after the status, so a handler already sees the final result, and it is emitted on
    // success as well as on failure.
    Q_EMIT codeChecked();
}
