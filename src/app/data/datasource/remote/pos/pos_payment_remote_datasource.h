#pragma once
// The payment options of a location and a later payment on an existing sale.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_payment_model.h"

#include <qcoro/qcorotask.h>

class PosPaymentRemoteDataSource
{
public:
    // The reply's `data` map (payment types, methods, accounts by method, default accounts).
    QCoro::Task<JsonResult> getPaymentOptions(int locationId) const;
    QCoro::Task<Result<PosPaymentModel>> createPayment(kit::Json body, int saleId) const;
};
