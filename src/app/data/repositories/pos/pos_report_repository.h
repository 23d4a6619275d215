/*
 * Forwards the daily summary, sales trend, product performance and recent transactions to a data
 * source held by value, each for one location.
 */
#pragma once
// The POS reports, passed through from their data source.
#include "app/data/datasource/remote/pos/pos_report_remote_datasource.h"

class PosReportRepository
{
public:
    explicit PosReportRepository(PosReportRemoteDataSource dataSource = {}) : m_dataSource(dataSource) {}

    QCoro::Task<Result<PosDailySummaryModel>> getPosDailySummary(int locationId) const { return m_dataSource.getPosDailySummary(locationId); }
    QCoro::Task<Result<QList<PosSalesTrendModel>>> getPosSalesTrend(int locationId) const { return m_dataSource.getPosSalesTrend(locationId); }
    QCoro::Task<Result<QList<PosProductPerformanceModel>>> getPosProductPerformance(int locationId) const { return m_dataSource.getPosProductPerformance(locationId); }
    // The rows stay JSON objects here, so the caller picks out the fields itself; the other
    // reports arrive as models.
    QCoro::Task<Result<QList<kit::Json>>> getPosRecentTransactions(int locationId) const { return m_dataSource.getPosRecentTransactions(locationId); }

private:
    PosReportRemoteDataSource m_dataSource;
};
