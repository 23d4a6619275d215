/*
 * Runs the customer's sign-in by phone number and one-time code. The typed digits and the chosen
 * country form the full number; sending a code starts a countdown that holds back a resend, and
 * verifying the code records the session and opens the customer's home. Sending and verifying each
 * have a status that also blocks a second request while the first is running. The coroutines test
 * a QPointer after a wait, since the screen may have closed meanwhile.
 */
#include "app/modules/auth/controllers/customer_auth_controller.h"

#include "app/core/class/reply_fields.h"
#include "app/core/functions/app_navigation.h"
#include "app/core/functions/user_feedback.h"
#include "app/core/services/my_services.h"
#include "app/core/services/session_service.h"
#include "app/data/models/auth/json_read.h"
#include "app/data/repositories/auth/customer_auth_repository.h"
#include "app/modules/auth/controllers/phone_countries.h"
#include "kit/clock.h"

#include <QPointer>

namespace {

const QString kFailed = QStringLiteral("فشل");
const QString kOtpErrorTitle = QStringLiteral("خطأ");

// Only a JSON boolean true counts; a missing key, the text "true" or the number 1 is taken as a
// refusal.
bool succeeded(const kit::Json &reply)
{
    const auto it = reply.find("success");
    return it != reply.end() && it->is_boolean() && it->get<bool>();
}

} // namespace

CustomerAuthController::CustomerAuthController(std::unique_ptr<CustomerAuthRepository> repository)
    : m_repository(std::move(repository)), m_services(MyServices::find())
{
}

CustomerAuthController::~CustomerAuthController() { m_countdown.stop(); }

void CustomerAuthController::setPhone(const QString &value)
{
    // Digits beyond the country's length are cut off: where the country has nine, ten typed digits
    // keep the first nine. If the cut text equals the number already held, phoneChanged is not
    // sent.
    const QString number = value.left(phoneDigits());
    if (number != m_phone) {
        m_phone = number;
        Q_EMIT phoneChanged();
    }
    // Formed outside the test above because the country may have changed while the digits stayed
    // the same, for example when both the old and the new number are empty.
    const QString full = ::fullPhoneNumber(m_countryCode, m_phone);
    if (full != m_fullPhoneNumber) {
        m_fullPhoneNumber = full;
        Q_EMIT fullPhoneNumberChanged();
    }
}

void CustomerAuthController::selectCountry(const QString &code)
{
    // The clearing below stands outside this test, so picking the same country again also empties
    // the number.
    if (code != m_countryCode) {
        m_countryCode = code;
        Q_EMIT selectedCountryChanged();
    }
    // The number is cleared; the full number is formed again from the next typed digit.
    if (!m_phone.isEmpty()) {
        m_phone.clear();
        Q_EMIT phoneChanged();
    }
}

int CustomerAuthController::phoneDigits() const { return phoneCountry(m_countryCode).digits; }

QString CustomerAuthController::phoneHint() const
{
    // Searched here by code so that a country not in the list falls through to the general prompt.
    for (const PhoneCountry &country : phoneCountries())
        if (country.code == m_countryCode)
            return country.hint;
    return feedback::translate(QStringLiteral("enter_phone_number"));
}

QVariantList CustomerAuthController::countries() const { return phoneCountriesForViews(); }

void CustomerAuthController::setOtpCode(const QString &code)
{
    if (code != m_otpCode) {
        m_otpCode = code;
        Q_EMIT otpCodeChanged();
    }
    // Complete means exactly six characters, so deleting one of them takes the flag away again.
    setCodeComplete(code.size() == 6);
}

void CustomerAuthController::onOtpCompleted(const QString &code)
{
    setOtpCode(code);
    // setOtpCode has just judged the code by its length; this overrules it with the input's own
    // word that it is done. verifyOtpAsync still refuses fewer than six characters.
    setCodeComplete(true);
}

void CustomerAuthController::setCodeComplete(bool complete)
{
    if (complete == m_codeComplete)
        return;
    m_codeComplete = complete;
    Q_EMIT codeCompleteChanged();
}

void CustomerAuthController::setSendStatus(StatusRequest status)
{
    if (status == m_sendStatus)
        return;
    m_sendStatus = status;
    Q_EMIT sendStatusChanged();
}

void CustomerAuthController::setVerifyStatus(StatusRequest status)
{
    if (status == m_verifyStatus)
        return;
    m_verifyStatus = status;
    Q_EMIT verifyStatusChanged();
}

bool CustomerAuthController::validatePhone()
{
    QString error;
    if (m_phone.isEmpty())
        error = QStringLiteral("phone_is_required");
    else if (!isDigits(m_phone) || m_phone.size() != phoneDigits())
        error = QStringLiteral("invalid_phone_number");
    // An empty text means valid. It is stored and signalled like any other, so a corrected number
    // removes the earlier message from the screen.
    if (error != m_phoneError) {
        m_phoneError = error;
        Q_EMIT phoneErrorChanged();
    }
    return error.isEmpty();
}

void CustomerAuthController::sendOtp() { sendOtpAsync(); }
void CustomerAuthController::resendOtp() { resendOtpAsync(); }
void CustomerAuthController::verifyOtp() { verifyOtpAsync(); }
void CustomerAuthController::startTimer() { m_countdown.start(); }
void CustomerAuthController::loginAsEmployee() { nav::offAllNamed(QStringLiteral("/employee-login")); }

// The part shared by the first send and the resend. An empty optional means the controller was
// destroyed during the wait, and the caller must leave without touching a member; a failed request
// still comes back as a JsonResult.
QCoro::Task<std::optional<JsonResult>> CustomerAuthController::requestCode()
{
    QPointer<CustomerAuthController> self(this);
    setSendStatus(StatusRequest::loading);
    JsonResult result = co_await m_repository->sendOtp(m_fullPhoneNumber);
    if (!self)
        co_return std::nullopt;
    // The status returns to none whatever the outcome; the callers judge the result and tell the
    // user.
    setSendStatus(StatusRequest::none);
    co_return result;
}

QCoro::Task<void> CustomerAuthController::sendOtpAsync()
{
    // The status is tested first, so pressing again during a running send neither validates the
    // number nor changes the shown error.
    if (m_sendStatus == StatusRequest::loading || !validatePhone())
        co_return;
    const std::optional<JsonResult> sent = co_await requestCode();
    if (!sent)
        co_return;
    const JsonResult &result = *sent;
    // Three outcomes: the request itself failed, the server accepted it, or it answered with a
    // refusal. Only the accepted one starts the countdown and moves on.
    if (result.isFailure()) {
        feedback::errorSnackbar(kFailed, QStringLiteral("حدث خطأ أثناء إرسال الرمز. حاول مرة أخرى."));
    } else if (succeeded(result.value())) {
        startTimer();
        nav::toNamed(QStringLiteral("/customer-verify-otp"));
    } else {
        feedback::errorSnackbar(kOtpErrorTitle, messageOr(result.value(), QStringLiteral("فشل إرسال الرمز")));
    }
}

QCoro::Task<void> CustomerAuthController::resendOtpAsync()
{
    // The number is not validated again: the code goes to the full number as it stands. The
    // countdown must have run out first, and an accepted resend starts it anew.
    if (!m_countdown.canResend() || m_sendStatus == StatusRequest::loading)
        co_return;
    const std::optional<JsonResult> sent = co_await requestCode();
    if (!sent)
        co_return;
    const JsonResult &result = *sent;
    if (result.isFailure()) {
        feedback::errorSnackbar(kFailed, QStringLiteral("لم نتمكن من إعادة إرسال الرمز."));
    } else if (succeeded(result.value())) {
        feedback::successSnackbar(QStringLiteral("نجاح"), QStringLiteral("تم إرسال رمز جديد."));
        startTimer();
    } else {
        feedback::errorSnackbar(kOtpErrorTitle, messageOr(result.value(), QStringLiteral("فشل إرسال الرمز")));
    }
}

QCoro::Task<void> CustomerAuthController::verifyOtpAsync()
{
    // The length is tested beside the flag because onOtpCompleted raises the flag whatever the
    // code's length.
    if (!m_codeComplete || m_otpCode.size() < 6 || m_verifyStatus == StatusRequest::loading)
        co_return;
    QPointer<CustomerAuthController> self(this);
    setVerifyStatus(StatusRequest::loading);
    const JsonResult result = co_await m_repository->verifyOtp(m_fullPhoneNumber, m_otpCode);
    if (!self)
        co_return;
    if (result.isFailure()) {
        // A failed request says nothing about the code, so the typed digits stay for another try,
        // unlike the rejection at the end, which clears them.
        setVerifyStatus(StatusRequest::none);
        feedback::errorSnackbar(kFailed, QStringLiteral("حدث خطأ في الخادم. حاول مرة أخرى."));
        co_return;
    }
    const kit::Json &reply = result.value();
    // A usable success carries a text token and an integer user id; anything less writes no key.
    std::optional<QString> token;
    std::optional<qint64> userId;
    // The user is read only after success and a token. A reply of {"success": true, "token": "t"}
    // without a user leaves userId empty and is handled as a rejection.
    if (succeeded(reply) && auth::read::text(reply, "token", token) && token) {
        const kit::Json *user = auth::read::present(reply, "user");
        if (user && user->is_object())
            auth::read::integer(*user, "id", userId);
    }
    if (token && userId) {
        setVerifyStatus(StatusRequest::success);
        feedback::successSnackbar(QStringLiteral("نجاح"), QStringLiteral("تم تسجيل الدخول بنجاح."));
        // Recorded before the pause, so the sign-in is kept even if the screen closes during it.
        SessionService::recordSignIn(SignIn::customer(*token, *userId));
        // Keeps the screen for 800 ms after the success message. The controller may be gone
        // afterwards, and then the route is left alone.
        co_await kit::sleep(800);
        if (!self)
            co_return;
        nav::offAllNamed(QStringLiteral("/customer-home"));
        co_return;
    }
    // Rejected: report it, then give the boxes back empty for another attempt.
    setVerifyStatus(StatusRequest::failure);
    feedback::errorSnackbar(kOtpErrorTitle, messageOr(reply, QStringLiteral("رمز التحقق غير صحيح")));
    m_otpCode.clear();
    Q_EMIT otpCodeChanged();
    setCodeComplete(false);
    setVerifyStatus(StatusRequest::none);
    // Sent last, so whoever handles it finds the code empty and the status back at none, ready for
    // the next attempt.
    Q_EMIT codeRejected();
}
