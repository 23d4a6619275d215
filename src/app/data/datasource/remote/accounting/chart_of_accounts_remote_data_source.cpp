/*
 * Turns each operation on the accounts into one request: reads and deletion go through m_crud,
 * bodies through m_crudJson. The methods hand back the client's task without awaiting it, so
 * neither results nor failures are looked at here.
 */
#include "app/data/datasource/remote/accounting/chart_of_accounts_remote_data_source.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"

QString ChartOfAccountsData::accountsUrl() { return AppConfig::url(QStringLiteral("/api/v1/accounting/chart-of-accounts")); }

QCoro::Task<JsonResult> ChartOfAccountsData::listAccounts() { return m_crud->getData(accountsUrl()); }

QCoro::Task<JsonResult> ChartOfAccountsData::getAccountsList() { return m_crud->getData(accountsUrl()); }

QCoro::Task<JsonResult> ChartOfAccountsData::createAccount(kit::Json body) { return m_crudJson->postData(accountsUrl(), std::move(body)); }

QCoro::Task<JsonResult> ChartOfAccountsData::updateAccount(qint64 id, kit::Json body)
{
    // The id is part of the address, which deleteAccount() shares; only the HTTP method and the
    // body differ.
    return m_crudJson->putData(AppConfig::updateChartOfAccount(id), std::move(body));
}

QCoro::Task<JsonResult> ChartOfAccountsData::deleteAccount(qint64 id) { return m_crud->deleteData(AppConfig::updateChartOfAccount(id)); }

QCoro::Task<JsonResult> ChartOfAccountsData::listSubTypes()
{
    return m_crud->getData(AppConfig::url(QStringLiteral("/api/v1/accounting/settings/account-subtypes")));
}

QCoro::Task<JsonResult> ChartOfAccountsData::listDetailTypes()
{
    return m_crud->getData(AppConfig::url(QStringLiteral("/api/v1/accounting/settings/detail-types")));
}
