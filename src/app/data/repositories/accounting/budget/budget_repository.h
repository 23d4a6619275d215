/*
 * Hands each budget call to the remote and returns the remote's own task, without a coroutine in
 * between.
 */
#pragma once
// The budget for the controller: results pass through unchanged.
#include "app/data/datasource/remote/accounting/budget_remote.h"

class BudgetRepository
{
public:
    explicit BudgetRepository(BudgetRemote *remote) : m_remote(remote) {}

    QCoro::Task<JsonResult> getBudgetData(QString year) { return m_remote->getBudgetData(std::move(year)); }
    QCoro::Task<JsonResult> createOrUpdateBudget(BudgetSaveModel model) { return m_remote->createOrUpdateBudget(std::move(model)); }

private:
    // Not owned: nothing here deletes it.
    BudgetRemote *m_remote;
};
