#pragma once
#include "app/core/class/crud.h"

// Asks the server to send a sign-in code: "/auth/otp/login/request" with `identifier`.
class LoginOtpData
{
public:
    explicit LoginOtpData(Crud *crud) : m_crud(crud) {}
    QCoro::Task<JsonResult> requestLoginOtp(QString identifier);

private:
    Crud *m_crud;
};
