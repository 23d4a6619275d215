#pragma once
// Payment options and payments on sales, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_payment_remote_datasource.h"

class PosPaymentRepository
{
public:
    explicit PosPaymentRepository(PosPaymentRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<JsonResult> getPaymentOptions(int locationId) const { return m_dataSource.getPaymentOptions(locationId); }
    QCoro::Task<Result<PosPaymentModel>> createPayment(kit::Json body, int saleId) const { return m_dataSource.createPayment(std::move(body), saleId); }

private:
    PosPaymentRemoteDataSource m_dataSource;
};
