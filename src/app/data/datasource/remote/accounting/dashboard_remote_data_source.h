/*
 * Makes a single logged request through a Crud that it borrows and never deletes.
 */
#pragma once
// The accounting dashboard: GET "/api/v1/accounting/dashboard".
#include "app/core/class/crud.h"

class DashboardRemoteDataSource
{
public:
    explicit DashboardRemoteDataSource(Crud *crud) : m_crud(crud) {}
    QCoro::Task<JsonResult> getDashboardData();

private:
    Crud *m_crud;
};
