/*
 * Builds the password-grant form from the caller's credentials and a client id and secret read
 * from the settings on each call, so a changed setting applies to the next sign-in. The reply is
 * awaited here only to log after it; the result goes back unchanged.
 */
#include "app/data/datasource/remote/auth/oauth_login_remote.h"

#include "app/core/config/app_config.h"
#include "app/core/config/app_settings.h"

namespace {
Q_LOGGING_CATEGORY(lcOAuthRemote, "qalvorin.auth.oauth_remote")
}

// The password comes before the username, and both are QString, so swapped arguments would still
// compile.
QCoro::Task<JsonResult> OAuthLoginData::loginWithPassword(QString password, QString username)
{
    const AppSettings &settings = AppSettings::instance();
    // The password and the client secret are never logged.
    KIT_LOG(lcOAuthRemote, QStringLiteral("OAuth2 Password Grant login attempt for user: ") + username);
    FormFields fields;
    fields.append({QStringLiteral("grant_type"), QStringLiteral("password")});
    fields.append({QStringLiteral("client_id"), settings.value(AppSettings::OAuthClientId)});
    fields.append({QStringLiteral("client_secret"), settings.value(AppSettings::OAuthClientSecret)});
    fields.append({QStringLiteral("username"), username});
    fields.append({QStringLiteral("password"), password});
    fields.append({QStringLiteral("scope"), QStringLiteral("*")});
    JsonResult result = co_await m_crud->postData(AppConfig::url(QStringLiteral("/oauth/token")), std::move(fields));
    KIT_LOG(lcOAuthRemote, QStringLiteral("OAuth2 login response received successfully"));
    co_return result;
}
