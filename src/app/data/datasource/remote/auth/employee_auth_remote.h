#pragma once
#include "app/core/class/crud.h"

// Staff sign-in: POST "/api/v1/employee/login" with {"username", "password"} as typed.
class EmployeeAuthRemoteDataSource
{
public:
    explicit EmployeeAuthRemoteDataSource(CrudJson *crud) : m_crud(crud) {}
    QCoro::Task<JsonResult> login(QString username, QString password);

private:
    CrudJson *m_crud;
};
