/*
 * Posts the account's email and the new password as form fields, and passes the request's task
 * straight to the caller.
 */
#include "app/data/datasource/remote/auth/forgetpassword/newpassword_remote.h"

#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> NewPasswordData::postData(QString email, QString password)
{
    return m_crud->postData(AppConfig::url(QStringLiteral("/update-password")),
                                        FormFields{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
}
