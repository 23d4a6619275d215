#pragma once
// Transfers on the server. The list is read into records; writes yield the reply object.
#include "app/core/class/request_result.h"
#include "app/data/models/accounting/transfers/transfer_models.h"

#include <qcoro/qcorotask.h>

class Crud;
class CrudJson;

class TransfersRemoteDataSource
{
public:
    TransfersRemoteDataSource(Crud *crud, CrudJson *crudJson) : m_crud(crud), m_crudJson(crudJson) {}

    static QString transfersUrl();

    // The rows when "success" is true and "data" a list of readable rows; else failure.
    QCoro::Task<Result<QList<TransferListModel>>> getTransfers();
    QCoro::Task<JsonResult> createTransfer(TransferFormModel model);
    QCoro::Task<JsonResult> updateTransfer(qint64 id, TransferFormModel model);
    QCoro::Task<JsonResult> deleteTransfer(qint64 id);

private:
    Crud *m_crud;
    CrudJson *m_crudJson;
};
