#pragma once
#include "app/core/class/crud.h"

struct UserRegistrationModel;

// Registration and account verification, form-posted.
class SignupData
{
public:
    explicit SignupData(Crud *crud) : m_crud(crud) {}
    // "/user-registration" with the registration form.
    QCoro::Task<JsonResult> postData(UserRegistrationModel model);
    // "/auth/otp/verify-account/request" with `identifier`.
    QCoro::Task<JsonResult> requestAccountVerificationOtp(QString identifier);
    // "/auth/otp/verify-account/verify" with `identifier` and `otp`.
    QCoro::Task<JsonResult> verifyAccountOtp(QString identifier, QString otp);

private:
    Crud *m_crud;
};
