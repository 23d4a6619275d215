/*
 * Reads go through one request client and writes through the other. Both pointers are borrowed, so
 * the clients must outlive this object.
 */
#pragma once
// The budget of one year on the server.
#include "app/core/class/request_result.h"
#include "app/data/models/accounting/budget/budget_models.h"

#include <qcoro/qcorotask.h>

class Crud;
class CrudJson;

class BudgetRemote
{
public:
    BudgetRemote(Crud *crud, CrudJson *crudJson) : m_crud(crud), m_crudJson(crudJson) {}

    static QString budgetUrl();

    QCoro::Task<JsonResult> getBudgetData(QString year);
    QCoro::Task<JsonResult> createOrUpdateBudget(BudgetSaveModel model);

private:
    Crud *m_crud;
    CrudJson *m_crudJson;
};
