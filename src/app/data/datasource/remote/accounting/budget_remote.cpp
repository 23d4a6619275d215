/*
 * Reads and saves budgets at one address. The year travels in the query, percent-encoded so that a
 * character such as & stays part of its value.
 */
#include "app/data/datasource/remote/accounting/budget_remote.h"

#include "app/core/class/crud.h"
#include "app/core/config/app_config.h"

#include <QUrl>

QString BudgetRemote::budgetUrl() { return AppConfig::url(QStringLiteral("/api/v1/accounting/budget")); }

QCoro::Task<JsonResult> BudgetRemote::getBudgetData(QString year)
{
    return m_crud->getData(budgetUrl() + QStringLiteral("?year=") + QString::fromLatin1(QUrl::toPercentEncoding(year)));
}

QCoro::Task<JsonResult> BudgetRemote::createOrUpdateBudget(BudgetSaveModel model) { return m_crudJson->postData(budgetUrl(), model.toJson()); }
