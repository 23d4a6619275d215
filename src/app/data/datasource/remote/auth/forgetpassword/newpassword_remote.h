#pragma once
#include "app/core/class/crud.h"

// Stores the new password: "/update-password" with `email` and `password`.
class NewPasswordData
{
public:
    explicit NewPasswordData(Crud *crud) : m_crud(crud) {}
    QCoro::Task<JsonResult> postData(QString email, QString password);

private:
    Crud *m_crud;
};
