#pragma once
// One-sheet Excel workbooks of an invoice or a financial report, written to the documents
// directory. Every export yields the absolute path of the written file, or nullopt (with one
// log line) when anything failed; none throws. Stateless.
#include "app/data/models/accounting/reports/report_models.h"
#include "kit/json.h"

#include <QDate>
#include <QMap>
#include <QObject>
#include <QString>
#include <optional>

class ExcelExportService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The invoice export map: sellerName, sellerCR, sellerAddress, buyerName, buyerId,
    // buyerAddress, invoiceNumber, invoiceName, invoiceDate, items, subtotal, discount, tax,
    // grandTotal.
    std::optional<QString> exportInvoice(const kit::Json &invoice);
    std::optional<QString> exportTrialBalance(QDate start, const QList<TrialBalanceRow> &rows, QDate end, const QMap<QString, double> &totals);
    std::optional<QString> exportBalanceSheet(const QList<BalanceSheetAccount> &accounts, QDate start, QDate end);
    // The statement opens with `opening`, the balance the day before `start`; `total` includes it.
    std::optional<QString> exportLedger(const QString &accountName, const QList<LedgerEntry> &entries, QDate start, QDate end, double opening,
                                        double total);
    std::optional<QString> exportAgingReport(const QString &agingType, const QList<AgingRow> &rows);
    std::optional<QString> exportOwnerEquity(const kit::Json &statement, QDate start, QDate end);
    std::optional<QString> exportCashFlow(const kit::Json &statement, QDate start, QDate end);

    // Where workbooks go; tests point it at a temporary folder. Empty: the documents directory.
    void setOutputDirectory(const QString &directory) { m_directory = directory; }
    // Every character of `text` that is not an ASCII letter or digit, "_" or white space as "_".
    static QString safeFileName(const QString &text);
    // A sheet name a workbook accepts: at most 31 characters, none of []:*?/\ (as "_").
    static QString safeSheetName(const QString &text);

private:
    QString m_directory;
};
