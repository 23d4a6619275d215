/*
 * Form-posts the identifier as given, neither checked nor normalised here, and returns the
 * request's task to the caller.
 */
#include "app/data/datasource/remote/auth/login_otp_remote.h"

#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> LoginOtpData::requestLoginOtp(QString identifier)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/auth/otp/login/request")),
                                        FormFields{{QStringLiteral("identifier"), identifier}});
}
