#pragma once
// The financial reports on the server, through Crud::getData with full URLs. Each operation
// gives the decoded reply or the text of what went wrong ("Failed to load Ledger report:
// StatusRequest.offlinefailure").
#include "app/data/models/accounting/accounts/account_models.h"
#include "app/data/models/accounting/reports/report_models.h"

#include <QString>
#include <qcoro/qcorotask.h>

class Crud;

class ReportsApiService
{
public:
    ReportsApiService(Crud *crud, QString basePath) : m_crud(crud), m_basePath(std::move(basePath)) {}

    // Dates as "yyyy-MM-dd", passed on unchanged.
    QCoro::Task<ReportRead<kit::Json>> fetchTrialBalanceReport(QString from, QString to);
    QCoro::Task<ReportRead<kit::Json>> fetchBalanceSheetReport(QString from, QString to);
    // Asks for the server's first page of at most 200 entries.
    QCoro::Task<ReportRead<kit::Json>> fetchLedgerReport(qint64 accountId, QString from, QString to);
    // "ar" (receivables) or "ap" (payables).
    QCoro::Task<ReportRead<kit::Json>> fetchAgingReport(QString type);
    QCoro::Task<ReportRead<QList<AccountListModel>>> fetchAccounts();

    static constexpr int ledgerPageSize = 200;

private:
    QCoro::Task<ReportRead<kit::Json>> get(QString segment, QList<QPair<QString, QString>> query, QString name);

    Crud *m_crud;
    QString m_basePath;
};
