#pragma once
// The bookkeeping's transactions on the server, through the shared request classes: a page
// of one type, a new income or expense, and the mapping of a listed transaction to accounts.
#include "app/core/class/request_result.h"

#include <QString>
#include <qcoro/qcorotask.h>

class Crud;
class CrudJson;

class TransactionsApiService
{
public:
    TransactionsApiService(Crud *crud, CrudJson *crudJson) : m_crud(crud), m_crudJson(crudJson) {}

    static QString transactionsUrl();

    // GET with "type" then "page".
    QCoro::Task<JsonResult> fetchTransactions(int page, QString type);
    QCoro::Task<JsonResult> createTransaction(kit::Json body);
    QCoro::Task<JsonResult> mapTransaction(kit::Json body);

private:
    Crud *m_crud;
    CrudJson *m_crudJson;
};
