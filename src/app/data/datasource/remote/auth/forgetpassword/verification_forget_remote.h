#pragma once
#include "app/core/class/crud.h"

// The password-reset code: check it, or have it sent again.
class VerificationPassword
{
public:
    explicit VerificationPassword(Crud *crud) : m_crud(crud) {}
    // "/auth/forgetpassword/verfycodeforgetpassword.php" with `email` and `verifycode`.
    QCoro::Task<JsonResult> postData(QString email, QString verifycode);
    // "/auth/resend_code.php" with `email`.
    QCoro::Task<JsonResult> resendCode(QString email);

private:
    Crud *m_crud;
};
