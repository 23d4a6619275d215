/*
 * Posts a staff member's name and password as a JSON body and hands the request's result back
 * unchanged, failure included.
 */
#include "app/data/datasource/remote/auth/employee_auth_remote.h"

#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> EmployeeAuthRemoteDataSource::login(QString username, QString password)
{
    kit::Json body = kit::Json::object();
    body["username"] = kit::toStd(username);
    body["password"] = kit::toStd(password);
    co_return co_await m_crud->postData(AppConfig::url(QStringLiteral("/api/v1/employee/login")), std::move(body));
}
