/*
 * Form-posts a typed reset code for checking, or asks for another one. Both calls name the account
 * by email alone and return the request's task directly, so the caller interprets the reply.
 */
#include "app/data/datasource/remote/auth/forgetpassword/verification_forget_remote.h"

#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> VerificationPassword::postData(QString email, QString verifycode)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/auth/forgetpassword/verfycodeforgetpassword.php")),
                                        FormFields{{QStringLiteral("email"), email}, {QStringLiteral("verifycode"), verifycode}});
}

QCoro::Task<JsonResult> VerificationPassword::resendCode(QString email)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/auth/resend_code.php")), FormFields{{QStringLiteral("email"), email}});
}
