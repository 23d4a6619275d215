#pragma once
// The financial reports: what the chooser holds (report type, period, ledger account), the
// fetch of each report, the two statements computed from trial balances (owner equity and
// cash flow), the report screens pushed after each fetch and the workbook export.
#include "app/core/class/status_request.h"
#include "app/data/models/accounting/accounts/account_models.h"
#include "app/data/models/accounting/reports/report_models.h"
#include "kit/container.h"

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcorotask.h>

class ExcelExportService;
class ReportsApiService;
class ShareService;

class ReportsController : public QObject, public kit::Lifecycle
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by ReportsBinding")
    Q_PROPERTY(StatusRequestNs::StatusRequest status READ status NOTIFY statusChanged)
    Q_PROPERTY(QString reportType READ reportType WRITE setReportType NOTIFY choiceChanged)
    Q_PROPERTY(QVariantList reportTypes READ reportTypes CONSTANT)
    Q_PROPERTY(QDateTime startDate READ startDateTime WRITE setStartDateTime NOTIFY choiceChanged)
    Q_PROPERTY(QDateTime endDate READ endDateTime WRITE setEndDateTime NOTIFY choiceChanged)
    Q_PROPERTY(QVariantList accounts READ accountsView NOTIFY accountsChanged)
    Q_PROPERTY(bool accountsLoading READ accountsLoading NOTIFY accountsChanged)
    Q_PROPERTY(QVariant selectedAccount READ selectedAccountView WRITE selectAccount NOTIFY choiceChanged)
    Q_PROPERTY(QVariantList trialBalanceView READ trialBalanceView NOTIFY reportChanged)
    Q_PROPERTY(QString trialBalanceDebitTotal READ trialBalanceDebitTotal NOTIFY reportChanged)
    Q_PROPERTY(QString trialBalanceCreditTotal READ trialBalanceCreditTotal NOTIFY reportChanged)
    Q_PROPERTY(QVariantList ledgerView READ ledgerView NOTIFY reportChanged)
    Q_PROPERTY(QString ledgerAccountName READ ledgerAccountName NOTIFY reportChanged)
    Q_PROPERTY(QString ledgerTotalText READ ledgerTotalText NOTIFY reportChanged)
    Q_PROPERTY(bool ledgerTruncated READ ledgerTruncated NOTIFY reportChanged)
    Q_PROPERTY(QString agingType READ agingType NOTIFY reportChanged)
    Q_PROPERTY(QVariantList agingView READ agingView NOTIFY reportChanged)
    Q_PROPERTY(QVariantList balanceSheetSections READ balanceSheetSections NOTIFY reportChanged)
    Q_PROPERTY(QVariantMap ownerEquityView READ ownerEquityView NOTIFY reportChanged)
    Q_PROPERTY(QVariantMap cashFlowView READ cashFlowView NOTIFY reportChanged)
    Q_PROPERTY(bool hasData READ hasData NOTIFY reportChanged)
public:
    ReportsController(ReportsApiService *api, ExcelExportService *excel, ShareService *share, QObject *parent = nullptr);

    void onInit() override;

    StatusRequest status() const { return m_status; }
    QString reportType() const { return m_reportType; }
    void setReportType(const QString &type);
    static QVariantList reportTypes();
    QDate startDate() const { return m_startDate; }
    void setStartDate(const QDate &date);
    QDate endDate() const { return m_endDate; }
    void setEndDate(const QDate &date);
    // The period's dates as QML's date values (local midnight).
    QDateTime startDateTime() const { return m_startDate.startOfDay(); }
    void setStartDateTime(const QDateTime &value) { setStartDate(value.date()); }
    QDateTime endDateTime() const { return m_endDate.startOfDay(); }
    void setEndDateTime(const QDateTime &value) { setEndDate(value.date()); }
    const QList<AccountListModel> &accounts() const { return m_accounts; }
    QVariantList accountsView() const;
    bool accountsLoading() const { return m_accountsLoading; }
    std::optional<qint64> selectedAccount() const { return m_selectedAccount; }
    QVariant selectedAccountView() const;
    void selectAccount(const QVariant &id);

    const QList<TrialBalanceRow> &trialBalanceRows() const { return m_trialBalanceRows; }
    const QMap<QString, double> &trialBalanceTotals() const { return m_trialBalanceTotals; }
    const QList<BalanceSheetAccount> &balanceSheetAccounts() const { return m_balanceSheetAccounts; }
    // Oldest first, undated entries last in the server's order.
    const QList<LedgerEntry> &ledgerEntries() const { return m_ledgerEntries; }
    // The account's balance the day before the period, where the statement starts.
    kit::Decimal ledgerOpening() const { return m_ledgerOpening; }
    // The running balance after each entry of ledgerEntries(), the opening balance included.
    const QList<kit::Decimal> &ledgerBalances() const { return m_ledgerBalances; }
    QString ledgerAccountName() const { return m_ledgerAccountName; }
    kit::Decimal ledgerTotal() const { return m_ledgerTotal; }
    bool ledgerTruncated() const;
    const QList<AgingRow> &agingRows() const { return m_agingRows; }
    QString agingType() const { return m_agingType; }
    const QList<TrialBalanceRow> &openingRows() const { return m_openingRows; }
    const kit::Json &ownerEquity() const { return m_ownerEquity; }
    const kit::Json &cashFlow() const { return m_cashFlow; }

    QVariantList trialBalanceView() const;
    QString trialBalanceDebitTotal() const;
    QString trialBalanceCreditTotal() const;
    QVariantList ledgerView() const { return m_ledgerView; }
    QString ledgerTotalText() const;
    QVariantList agingView() const;
    QVariantList balanceSheetSections() const;
    QVariantMap ownerEquityView() const;
    QVariantMap cashFlowView() const;
    // Whether the report of the chosen type has something to export.
    bool hasData() const;

    Q_INVOKABLE void show() { showReport(); }
    Q_INVOKABLE void exportToExcel() { exportCurrentReportToExcel(); }

    QCoro::Task<void> loadAccounts();
    QCoro::Task<void> showReport();
    QCoro::Task<void> exportCurrentReportToExcel();

    // The statements, from trial-balance rows (exact sums of the server's amounts). The owner
    // equity starts from the opening rows (the trial balance up to the day before the period)
    // and ends at that plus the period's movements.
    static kit::Json calculateOwnerEquity(const QList<TrialBalanceRow> &rows, QDate end,
                                          const QList<TrialBalanceRow> &openingRows = {});
    static kit::Json calculateCashFlow(const QList<TrialBalanceRow> &rows, const QList<TrialBalanceRow> &openingRows, const kit::Json &ownerEquity);
    // "#,##0.00" with en_US symbols, a minus kept beside its digits in right-to-left text.
    static QString money(double value);

    static const QString reportScreensFolder;

Q_SIGNALS:
    void statusChanged();
    void choiceChanged();
    void accountsChanged();
    void reportChanged();

private:
    void setStatus(StatusRequest status);
    // Each gives an error text, or nothing when the report was read and its screen pushed.
    QCoro::Task<std::optional<QString>> fetchTrialBalance(QString from, QString to);
    QCoro::Task<std::optional<QString>> fetchBalanceSheet(QString from, QString to);
    QCoro::Task<std::optional<QString>> fetchLedger(QString from, QString to);
    QCoro::Task<std::optional<QString>> fetchAgingReport();
    QCoro::Task<std::optional<QString>> fetchManualReports(QString from, QString to);
    // The trial balance up to the day before the period, into the opening rows.
    QCoro::Task<std::optional<QString>> fetchOpeningRows();
    void setLedger(QList<LedgerEntry> entries, kit::Decimal opening);
    void pushScreen(const QString &view);

    ReportsApiService *m_api;
    ExcelExportService *m_excel;
    ShareService *m_share;
    StatusRequest m_status = StatusRequest::none;
    QString m_reportType = QStringLiteral("trial_balance");
    QDate m_startDate;
    QDate m_endDate;
    QList<AccountListModel> m_accounts;
    bool m_accountsLoading = false;
    std::optional<qint64> m_selectedAccount;
    QList<TrialBalanceRow> m_trialBalanceRows;
    QMap<QString, double> m_trialBalanceTotals{{QStringLiteral("debit"), 0.0}, {QStringLiteral("credit"), 0.0}};
    QList<BalanceSheetAccount> m_balanceSheetAccounts;
    QList<LedgerEntry> m_ledgerEntries;
    kit::Decimal m_ledgerOpening;
    QList<kit::Decimal> m_ledgerBalances;
    QVariantList m_ledgerView;
    QString m_ledgerAccountName;
    kit::Decimal m_ledgerTotal;
    QList<AgingRow> m_agingRows;
    QString m_agingType = QStringLiteral("ar");
    QList<TrialBalanceRow> m_openingRows;
    kit::Json m_ownerEquity = kit::Json::object();
    kit::Json m_cashFlow = kit::Json::object();
};
