#pragma once
#include "app/core/class/crud.h"

// Customer one-time-code sign-in, JSON bodies on the API base.
class CustomerAuthRemoteDataSource
{
public:
    explicit CustomerAuthRemoteDataSource(CrudJson *crud) : m_crud(crud) {}
    // POST "/api/v1/customer/send-otp" {"contact_number"}.
    QCoro::Task<JsonResult> sendOtp(QString contactNumber);
    // POST "/api/v1/customer/verify-otp" {"contact_number", "otp"}.
    QCoro::Task<JsonResult> verifyOtp(QString contactNumber, QString otp);

private:
    CrudJson *m_crud;
};
