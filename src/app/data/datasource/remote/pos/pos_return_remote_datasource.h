#pragma once
// Returns: checking an invoice, sending a return, the returns list and details, and the
// lookups of a return without an invoice.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_return_models.h"

#include <QList>
#include <qcoro/qcorotask.h>

class PosReturnRemoteDataSource
{
public:
    QCoro::Task<Result<PosReturnValidationModel>> validateReturn(QString invoiceNo, int locationId) const;
    // The whole reply when the server carried the return out.
    QCoro::Task<JsonResult> processReturn(PosReturnRequestModel request) const;
    QCoro::Task<Result<QList<PosReturnValidationModel>>> getReturnsList(int page) const;
    QCoro::Task<JsonResult> getReturnDetails(int returnId) const;
    QCoro::Task<JsonResult> getDirectReturnCreateData() const;
    QCoro::Task<Result<PosReturnLineModel>> getDirectReturnProductRow(int locationId, int variationId) const;
    // The invoices found, as the server sends them.
    QCoro::Task<Result<QList<kit::Json>>> searchReturnInvoices(int locationId, QString term) const;
};
