/*
 * Forwards creating, listing, showing and deleting sales and fetching receipts to a data source
 * held by value.
 */
#pragma once
// Sales, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_sale_remote_datasource.h"

class PosSaleRepository
{
public:
    explicit PosSaleRepository(PosSaleRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    // Creation returns a MessageResult, not the plain Result of the queries.
    QCoro::Task<PosEnvelope::MessageResult<PosSaleModel>> createSale(kit::Json body) const { return m_dataSource.createSale(std::move(body)); }
    // Location, page and page size are required; the four filters are optional, and unset ones go
    // on as nullopt. The dates are plain strings that are not checked here, so the caller must
    // supply the right format.
    QCoro::Task<Result<QList<PosSaleModel>>> getSalesList(int locationId, int page, int perPage, std::optional<QString> status = std::nullopt,
                                                          std::optional<QString> paymentStatus = std::nullopt,
                                                          std::optional<QString> startDate = std::nullopt,
                                                          std::optional<QString> endDate = std::nullopt) const { return m_dataSource.getSalesList(locationId, page, perPage, status, paymentStatus, startDate, endDate); }
    QCoro::Task<Result<PosSaleModel>> getSaleDetails(int saleId) const { return m_dataSource.getSaleDetails(saleId); }
    // Deletion has its own result type, so it cannot be handled like a Result.
    QCoro::Task<SaleDeletion> deleteSale(int saleId) const { return m_dataSource.deleteSale(saleId); }
    // The receipt stays a JSON reply for the caller to read.
    QCoro::Task<JsonResult> getReceipt(int saleId) const { return m_dataSource.getReceipt(saleId); }

private:
    PosSaleRemoteDataSource m_dataSource;
};
