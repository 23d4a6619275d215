#pragma once
// The POS customers: one page of the list, the default customer, creating a customer.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_customer_model.h"

#include <QList>
#include <qcoro/qcorotask.h>

class PosCustomerRemoteDataSource
{
public:
    // `data` as a list or a page; any other shape is a failure without a line.
    QCoro::Task<Result<QList<PosCustomerModel>>> getCustomers(int page, QString search = {}) const;
    QCoro::Task<Result<PosCustomerModel>> getDefaultCustomer() const;
    // A refusal is a failure; the server's message is not passed on.
    QCoro::Task<Result<PosCustomerModel>> createCustomer(kit::Json body) const;
};
