#pragma once
// The contact statement's own server access: one contact with its transactions, and the
// deletion of a transaction. Results come back as the request class gives them.
#include "app/core/class/request_result.h"

#include <QtGlobal>
#include <qcoro/qcorotask.h>

class Crud;

class PersonalContactDetailsRepository
{
public:
    explicit PersonalContactDetailsRepository(Crud &crud) : m_crud(crud) {}

    // GET /api/v1/personal-ledger/contacts/<id>.
    QCoro::Task<JsonResult> getContactDetails(qint64 id);
    // DELETE /api/v1/personal-ledger/transactions/<id>.
    QCoro::Task<JsonResult> deleteTransaction(qint64 id);

private:
    Crud &m_crud;
};
