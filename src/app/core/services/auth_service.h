#pragma once
// Sign-in and registration operations of the phone-and-password, sign-up and verification
// screens. Not registered: each controller makes its own. No operation raises; a failed or
// unreadable request becomes an unsuccessful ApiResponse whose message names the operation.
#include "app/core/class/api_response.h"
#include "app/data/datasource/remote/auth/login_otp_remote.h"
#include "app/data/datasource/remote/auth/oauth_login_remote.h"
#include "app/data/datasource/remote/auth/signup_remote.h"
#include "app/data/models/auth/user_model.h"

#include <qcoro/qcorotask.h>

struct UserRegistrationModel;

class AuthService
{
public:
    // Uses the long-lived Crud of the container (registering one when there is none).
    AuthService();

    QCoro::Task<ApiResponse<kit::Json>> loginWithPassword(QString password, QString username);
    QCoro::Task<ApiResponse<kit::Json>> requestLoginOtp(QString identifier);
    QCoro::Task<ApiResponse<auth::UserModel>> registerUser(UserRegistrationModel model);
    QCoro::Task<ApiResponse<kit::Json>> requestAccountVerificationOtp(QString identifier);
    QCoro::Task<ApiResponse<kit::Json>> verifyAccountOtp(QString identifier, QString otp);

    // Stores now (local time, ISO-8601 without zone) under "last_login_" + username.
    QCoro::Task<void> saveLastLoginDate(QString username);
    // True when the last password sign-in of `username` is more than 30 whole days old.
    QCoro::Task<bool> shouldUseOtpLogin(QString username);

    static QString lastLoginKey(const QString &username) { return QStringLiteral("last_login_") + username; }

private:
    SignupData m_signup;
    LoginOtpData m_loginOtp;
    OAuthLoginData m_oauth;
};
