/*
 * Sends the form posts behind a new account: the registration itself, the request for a
 * verification code and the check of that code. Each returns the request's task as it is. No state
 * links the calls, so the identifier is passed again when the code is checked.
 */
#include "app/data/datasource/remote/auth/signup_remote.h"

#include "app/core/config/app_config.h"
#include "app/data/models/user_registration_model.h"

QCoro::Task<JsonResult> SignupData::postData(UserRegistrationModel model)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/user-registration")), model.toFormFields());
}

QCoro::Task<JsonResult> SignupData::requestAccountVerificationOtp(QString identifier)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/auth/otp/verify-account/request")),
                                        FormFields{{QStringLiteral("identifier"), identifier}});
}

QCoro::Task<JsonResult> SignupData::verifyAccountOtp(QString identifier, QString otp)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/auth/otp/verify-account/verify")),
                                        FormFields{{QStringLiteral("identifier"), identifier}, {QStringLiteral("otp"), otp}});
}
