/*
 * Fetches the dashboard data by awaiting the remote's call in a coroutine of its own.
 */
#pragma once
#include "app/data/datasource/remote/accounting/dashboard_remote_data_source.h"

// Passes the dashboard reply on unchanged.
class DashboardRepository
{
public:
    explicit DashboardRepository(DashboardRemoteDataSource *remote) : m_remote(remote) {}
    QCoro::Task<JsonResult> getDashboardData() { co_return co_await m_remote->getDashboardData(); }

private:
    // Not owned: nothing here deletes it.
    DashboardRemoteDataSource *m_remote;
};
