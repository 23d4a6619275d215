/*
 * Posts the phone number as a form field and returns the request's own task unawaited.
 */
#include "app/data/datasource/remote/auth/forgetpassword/forget_password_remote.h"

#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> CheckEmail::postData(QString phone)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/forget-password")), FormFields{{QStringLiteral("phone"), phone}});
}
