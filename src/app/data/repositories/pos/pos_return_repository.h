/*
 * Forwards invoice checks, return processing and direct returns to a data source held by value.
 * Some calls give models and others the JSON reply, so the return type tells who reads the fields.
 */
#pragma once
// Returns, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_return_remote_datasource.h"

class PosReturnRepository
{
public:
    explicit PosReturnRepository(PosReturnRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<PosReturnValidationModel>> validateReturn(QString invoiceNo, int locationId) const { return m_dataSource.validateReturn(invoiceNo, locationId); }
    QCoro::Task<JsonResult> processReturn(PosReturnRequestModel request) const { return m_dataSource.processReturn(std::move(request)); }
    // The list uses the same model as validateReturn, so a change to that model affects both.
    QCoro::Task<Result<QList<PosReturnValidationModel>>> getReturnsList(int page) const { return m_dataSource.getReturnsList(page); }
    QCoro::Task<JsonResult> getReturnDetails(int returnId) const { return m_dataSource.getReturnDetails(returnId); }
    // Takes no location, whereas the product row below needs both a location and a variation.
    QCoro::Task<JsonResult> getDirectReturnCreateData() const { return m_dataSource.getDirectReturnCreateData(); }
    QCoro::Task<Result<PosReturnLineModel>> getDirectReturnProductRow(int locationId, int variationId) const { return m_dataSource.getDirectReturnProductRow(locationId, variationId); }
    // The matches are JSON objects, left for the caller to read.
    QCoro::Task<Result<QList<kit::Json>>> searchReturnInvoices(int locationId, QString term) const { return m_dataSource.searchReturnInvoices(locationId, term); }

private:
    PosReturnRemoteDataSource m_dataSource;
};
