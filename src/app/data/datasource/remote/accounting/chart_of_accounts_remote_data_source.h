#pragma once
// The chart of accounts on the server and its two lookup lists. Every operation yields the
// request result unchanged: the failure status or the decoded reply object.
#include "app/core/class/request_result.h"

#include <qcoro/qcorotask.h>

class Crud;
class CrudJson;

class ChartOfAccountsData
{
public:
    ChartOfAccountsData(Crud *crud, CrudJson *crudJson) : m_crud(crud), m_crudJson(crudJson) {}

    static QString accountsUrl();

    QCoro::Task<JsonResult> listAccounts();
    // The same list, as the transfer screens ask for it.
    QCoro::Task<JsonResult> getAccountsList();
    QCoro::Task<JsonResult> createAccount(kit::Json body);
    QCoro::Task<JsonResult> updateAccount(qint64 id, kit::Json body);
    QCoro::Task<JsonResult> deleteAccount(qint64 id);
    QCoro::Task<JsonResult> listSubTypes();
    QCoro::Task<JsonResult> listDetailTypes();

private:
    Crud *m_crud;
    CrudJson *m_crudJson;
};
