#pragma once
// The four POS reports of one location.
#include "app/core/class/request_result.h"
#include "app/data/models/pos/pos_report_models.h"

#include <QList>
#include <qcoro/qcorotask.h>

class PosReportRemoteDataSource
{
public:
    QCoro::Task<Result<PosDailySummaryModel>> getPosDailySummary(int locationId) const;
    // `data` as a list of points, or as a chart: parallel `labels` and `sales` lists.
    QCoro::Task<Result<QList<PosSalesTrendModel>>> getPosSalesTrend(int locationId) const;
    QCoro::Task<Result<QList<PosProductPerformanceModel>>> getPosProductPerformance(int locationId) const;
    // Each transaction as the server sends it.
    QCoro::Task<Result<QList<kit::Json>>> getPosRecentTransactions(int locationId) const;
};
