#pragma once
// A contact's statement in one currency: the conversion of its balances and transactions with
// the exchange rates, the figures (totals, opening and running balances), the texts of its
// table, and the A4 PDF that shows them. The table's texts are Arabic in every language; the
// page runs right to left when the interface is in Arabic.
#include <QList>
#include <QMap>
#include <QPair>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <optional>

class QPagedPaintDevice;

// One transaction of the statement: in its own currency before the conversion, in the
// target currency after it.
struct StatementRow {
    qint64 id = 0;
    QString transactionDate;
    std::optional<QString> notes;
    QString type; // "debt" or "credit"
    double amount = 0;
    QString currency;
    bool operator==(const StatementRow &) const = default;
};

struct ConvertedStatement {
    QList<StatementRow> transactions;
    // The contact's balance over all currencies, in the target (above zero the contact owes
    // the user).
    double finalBalance = 0;
};

// Converts into `target` with `rates` (units of each currency that one unit of the target
// buys): an amount in another currency is divided by its rate; a currency without a rate, or
// with a rate of 0, adds nothing to the final balance and gives its transactions 0.
ConvertedStatement convertStatement(const QList<QPair<QString, double>> &balances, const QList<StatementRow> &transactions,
                                    const QString &target, const QMap<QString, double> &rates);

// Whether the statement in `target` has an amount in another currency, the only kind that
// needs an exchange rate (a balance of 0 converts to 0 whatever the rate).
bool needsRates(const QList<QPair<QString, double>> &balances, const QList<StatementRow> &transactions, const QString &target);

struct StatementFigures {
    double totalDebt = 0;   // D: the sum of the "debt" rows
    double totalCredit = 0; // K: the sum of the "credit" rows
    double opening = 0;     // O = final balance - (D - K)
    QList<double> running;  // after each row, from O: a debt adds, any other row subtracts
};
StatementFigures statementFigures(const QList<StatementRow> &rows, double finalBalance);

// The texts of the statement's table, columns first to last (the first stands at the left
// edge of the page whatever its direction): balance, owed by the contact, in the contact's
// favour, details, date. Its rows run oldest first, whatever the order of `rows`.
struct StatementTable {
    QStringList titles;
    QList<QStringList> rows;
    QStringList totals;
    QString balanceLabel;
    QString balanceAmount;
};
StatementTable statementTable(const QList<StatementRow> &rows, double finalBalance);

// "2026-03-05T08:00:00Z" and the other ISO 8601 forms give "2026/03/05" (the date as
// written, not moved to local time); other texts give what stands before their first "T".
QString statementDate(const QString &value);

// What one statement document shows.
struct StatementDocument {
    QString contactName;
    QString contactPhone;
    QString currency;
    QList<StatementRow> rows; // in the currency
    double finalBalance = 0;
    bool rightToLeft = true;
};

class CustomerStatementPdfService
{
public:
    CustomerStatementPdfService() = delete;

    // Writes the statement to <documents>/statement_<currency>.pdf (the folder made when
    // missing, a file of that name replaced) and gives its path; the page runs in the
    // interface's direction. `directory` replaces the documents directory when given. Throws
    // std::runtime_error when the font or logo is missing or the file cannot be written.
    static QString generateSingleCurrency(QString contactName, QString contactPhone, QString currency, QList<StatementRow> rows,
                                          double finalBalance, QString directory = {});

    // The A4 page in points.
    static QSizeF pageSizePoints();
    // Paints the document on `device`, whose page size is already A4; the print dialog's
    // printer and the PDF writer share it. Throws std::runtime_error as above.
    static void paint(QPagedPaintDevice *device, const StatementDocument &document);
    // The documents directory's file for `currency`.
    static QString filePath(const QString &currency, const QString &directory = {});
};
