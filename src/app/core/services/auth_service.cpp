/*
 * Turns each sign-in or registration request into a single awaited call on a remote client and
 * folds its outcome into an ApiResponse. The request operations share one path: await the
 * JsonResult, then pass it to toResponse() with a message prefix and a converter for the payload.
 * Two further operations make no request and keep a per-user sign-in time in the preferences
 * store. saveLastLoginDate() writes that time and shouldUseOtpLogin() reads it back, so both
 * depend on the same key and date format.
 */
#include "app/core/services/auth_service.h"

#include "app/core/services/my_services.h"
#include "app/data/models/user_registration_model.h"
#include "kit/clock.h"
#include "kit/container.h"
#include "kit/preferences_store.h"

namespace {

// The result rule shared by every operation: a readable reply becomes the envelope; a failed
// request or an unreadable reply becomes an unsuccessful envelope with `prefix` and a reason.
template <class T>
ApiResponse<T> toResponse(const JsonResult &result, const QString &prefix, typename ApiResponse<T>::Converter converter)
{
    ApiResponse<T> failed;
    // The failure test comes first because value() is read only for a result that did not fail.
    if (result.isFailure()) {
        failed.message = prefix + statusText(result.failure());
        return failed;
    }
    std::optional<ApiResponse<T>> read = ApiResponse<T>::fromJson(result.value(), converter);
    if (!read) {
        failed.message = prefix + QStringLiteral("the reply could not be read");
        return failed;
    }
    return *read;
}

// `data`, when present, must be a JSON object.
std::optional<kit::Json> objectData(const kit::Json &data) { return data; }

// shouldUseOtpLogin() parses this text with Qt::ISODateWithMs, so a change here must stay readable
// there, or stored times count as invalid.
const QString kDateFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

} // namespace

// All three clients ask for the same Crud: if none is registered, the first lookup adds it and the
// other two find it.
AuthService::AuthService()
    : m_signup(kit::Container::instance().findOrPut<Crud>(true)),
      m_loginOtp(kit::Container::instance().findOrPut<Crud>(true)),
      m_oauth(kit::Container::instance().findOrPut<Crud>(true))
{
}

// The password comes before the user name. Both are QString, so swapped arguments would still
// compile.
QCoro::Task<ApiResponse<kit::Json>> AuthService::loginWithPassword(QString password, QString username)
{
    const JsonResult result = co_await m_oauth.loginWithPassword(password, username);
    co_return toResponse<kit::Json>(result, QStringLiteral("OAuth login failed: "), objectData);
}

QCoro::Task<ApiResponse<kit::Json>> AuthService::requestLoginOtp(QString identifier)
{
    const JsonResult result = co_await m_loginOtp.requestLoginOtp(identifier);
    co_return toResponse<kit::Json>(result, QStringLiteral("Login OTP request failed: "), objectData);
}

QCoro::Task<ApiResponse<auth::UserModel>> AuthService::registerUser(UserRegistrationModel model)
{
    const JsonResult result = co_await m_signup.postData(std::move(model));
    co_return toResponse<auth::UserModel>(result, QStringLiteral("Registration failed: "), auth::UserModel::fromJson);
}

QCoro::Task<ApiResponse<kit::Json>> AuthService::requestAccountVerificationOtp(QString identifier)
{
    const JsonResult result = co_await m_signup.requestAccountVerificationOtp(identifier);
    co_return toResponse<kit::Json>(result, QStringLiteral("OTP request failed: "), objectData);
}

QCoro::Task<ApiResponse<kit::Json>> AuthService::verifyAccountOtp(QString identifier, QString otp)
{
    const JsonResult result = co_await m_signup.verifyAccountOtp(identifier, otp);
    co_return toResponse<kit::Json>(result, QStringLiteral("Account verification failed: "), objectData);
}

QCoro::Task<void> AuthService::saveLastLoginDate(QString username)
{
    if (kit::PreferencesStore *prefs = MyServices::preferences())
        prefs->setString(lastLoginKey(username), kit::Clock::instance().now().toString(kDateFormat));
    co_return;
}

QCoro::Task<bool> AuthService::shouldUseOtpLogin(QString username)
{
    kit::PreferencesStore *prefs = MyServices::preferences();
    if (!prefs)
        co_return false;
    // A user with no stored time is not sent to the OTP route, and neither is one whose stored
    // text cannot be parsed.
    const std::optional<QString> stored = prefs->getString(lastLoginKey(username));
    if (!stored)
        co_return false;
    QDateTime last = QDateTime::fromString(*stored, Qt::ISODateWithMs);
    if (!last.isValid())
        co_return false;
    // Integer division drops the part day: 30 days and 23 hours give 30 and answer false, while 31
    // full days give 31 and answer true. A stored time in the future gives zero or less, so it
    // answers false as well.
    const qint64 days = last.msecsTo(kit::Clock::instance().now()) / (24LL * 60 * 60 * 1000);
    co_return days > 30;
}
