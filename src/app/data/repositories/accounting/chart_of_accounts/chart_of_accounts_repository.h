/*
 * Forwards the calls on accounts, sub types and detail types to the data source and returns its
 * tasks directly, so failures reach the controller as the source reports them.
 */
#pragma once
// The chart of accounts for the controllers: every result passes through unchanged.
#include "app/data/datasource/remote/accounting/chart_of_accounts_remote_data_source.h"

class ChartOfAccountsRepository
{
public:
    explicit ChartOfAccountsRepository(ChartOfAccountsData *data) : m_data(data) {}

    QCoro::Task<JsonResult> listAccounts() { return m_data->listAccounts(); }
    // The body is taken by value and moved on, which spares a copy of the JSON.
    QCoro::Task<JsonResult> createAccount(kit::Json body) { return m_data->createAccount(std::move(body)); }
    QCoro::Task<JsonResult> updateAccount(qint64 id, kit::Json body) { return m_data->updateAccount(id, std::move(body)); }
    QCoro::Task<JsonResult> deleteAccount(qint64 id) { return m_data->deleteAccount(id); }
    QCoro::Task<JsonResult> listSubTypes() { return m_data->listSubTypes(); }
    QCoro::Task<JsonResult> listDetailTypes() { return m_data->listDetailTypes(); }

private:
    // Not owned; it has to outlive the calls made through here.
    ChartOfAccountsData *m_data;
};
