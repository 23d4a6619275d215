/*
 * Posts the contact number alone to send-otp, then together with the otp to verify-otp. Nothing is
 * remembered between the two calls, so the caller passes the number again; results come back
 * unchanged.
 */
#include "app/data/datasource/remote/auth/customer_auth_remote.h"

#include "app/core/config/app_config.h"

QCoro::Task<JsonResult> CustomerAuthRemoteDataSource::sendOtp(QString contactNumber)
{
    kit::Json body = kit::Json::object();
    body["contact_number"] = kit::toStd(contactNumber);
    co_return co_await m_crud->postData(AppConfig::url(QStringLiteral("/api/v1/customer/send-otp")), std::move(body));
}

QCoro::Task<JsonResult> CustomerAuthRemoteDataSource::verifyOtp(QString contactNumber, QString otp)
{
    kit::Json body = kit::Json::object();
    body["contact_number"] = kit::toStd(contactNumber);
    body["otp"] = kit::toStd(otp);
    co_return co_await m_crud->postData(AppConfig::url(QStringLiteral("/api/v1/customer/verify-otp")), std::move(body));
}
