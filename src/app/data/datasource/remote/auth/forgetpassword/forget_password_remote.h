#pragma once
#include "app/core/class/crud.h"

// Looks the account up by phone: "/forget-password" with `phone`.
class CheckEmail
{
public:
    explicit CheckEmail(Crud *crud) : m_crud(crud) {}
    QCoro::Task<JsonResult> postData(QString phone);

private:
    Crud *m_crud;
};
