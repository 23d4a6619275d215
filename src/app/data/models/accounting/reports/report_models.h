#pragma once
// Rows of the financial reports and the rules by which each reply becomes rows. Readers are
// lenient about absence and strict about kind: a value of another JSON kind, or a required
// key missing, makes the read fail with a text that says where.
#include "kit/decimal.h"
#include "kit/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <variant>

// A read that either gives the value or says why it could not.
template <class T>
using ReportRead = std::variant<QString, T>;

template <class T>
bool readFailed(const ReportRead<T> &read)
{
    return read.index() == 0;
}

struct TrialBalanceRow {
    qint64 accountId = 0;
    std::optional<QString> code;
    QString name = QStringLiteral("N/A");
    QString accountType = QStringLiteral("N/A");
    qint64 accountSubTypeId = 0;
    double debit = 0;
    double credit = 0;
    double balance = 0;

    static ReportRead<TrialBalanceRow> fromJson(const kit::Json &json);
};

struct BalanceSheetAccount {
    QString name = QStringLiteral("N/A");
    QString subType = QStringLiteral("unknown");
    double balance = 0;

    static ReportRead<BalanceSheetAccount> fromJson(const kit::Json &json);
};

struct LedgerTransaction {
    std::optional<QString> invoiceNo;
    std::optional<QString> refNo;
};

struct LedgerEntry {
    qint64 id = 0;
    // None when the server sent no date or one that does not parse: such an entry shows "-"
    // and stays after the dated ones.
    std::optional<QDateTime> date;
    QString subType = QStringLiteral("N/A");
    QString type = QStringLiteral("N/A");
    std::optional<QString> note;
    std::optional<QString> reference;
    double amount = 0;
    QString addedBy = QStringLiteral("Unknown");
    std::optional<LedgerTransaction> transaction;

    // "yyyy-MM-dd", or "-" without a date.
    QString dateText() const;
    // The reference, else the transaction's ref_no, else its invoice_no; none without any.
    std::optional<QString> shownReference() const;
    static ReportRead<LedgerEntry> fromJson(const kit::Json &json);
};

struct AgingRow {
    QString contactId = QStringLiteral("0");
    QString name = QStringLiteral("N/A");
    double current = 0;
    double days1To30 = 0;
    double days31To60 = 0;
    double days61To90 = 0;
    double over90 = 0;
    double totalDue = 0;

    static ReportRead<AgingRow> fromJson(const kit::Json &json);
};

struct TrialBalanceReport {
    QList<TrialBalanceRow> rows;
    double totalDebit = 0;
    double totalCredit = 0;
};

// The replies of the four reports, read as their rows.
namespace report_reply {
ReportRead<TrialBalanceReport> trialBalance(const kit::Json &reply);
ReportRead<QList<BalanceSheetAccount>> balanceSheet(const kit::Json &reply);
ReportRead<QList<LedgerEntry>> ledger(const kit::Json &reply);
ReportRead<QList<AgingRow>> aging(const kit::Json &reply);
} // namespace report_reply

// The exact decimal of a server amount (through its shortest text), so that sums of amounts
// like 0.10 and 0.20 come out exact.
kit::Decimal exactAmount(double value);

// Ledger entries oldest first; undated entries after the dated ones, in the order given.
QList<LedgerEntry> sortedByDate(QList<LedgerEntry> entries);
