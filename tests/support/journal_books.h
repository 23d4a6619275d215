#pragma once
// A business's books as a journal of dated movements, and the reports a server computes from
// it: the trial balance of any range (each account's movements in it), the ledger of one
// account, the chart of accounts. Tests compare statements with what the journal says an
// account holds at a day's end; the demo server answers the reports screens with it.
#include "kit/decimal.h"
#include "kit/json.h"

#include <QDate>
#include <QList>
#include <QString>

namespace test {

class LoopbackServer;

struct BooksAccount {
    qint64 id;
    QString name;
    QString type;    // "asset", "liability", "equity", "income" or "expense"
    qint64 subType;  // 1 receivables, 3 cash, 4 and 5 fixed assets, 6 payables; others as the chart numbers them
};

struct BooksMovement {
    QDate date;
    qint64 debit;  // account ids
    qint64 credit;
    kit::Decimal amount;
    QString reference;
};

class JournalBooks
{
public:
    JournalBooks(QList<BooksAccount> accounts, QList<BooksMovement> journal);

    // A shop's books over every kind of account its chart offers: cash box and bank,
    // customers, inventory, VAT receivable and payable, prepaid rent, equipment and its
    // accumulated depreciation, a long-term investment, suppliers, a bank loan, capital,
    // drawings, sales, cost of sales, rent and depreciation. Movements fall before `start`,
    // on most days of the fortnight from `start`, and after `end` (at least 13 days later).
    static JournalBooks shop(QDate start, QDate end);

    const QList<BooksAccount> &accounts() const { return m_accounts; }
    // The trial-balance reply for the range, each account that moved in it with its debits,
    // credits and balance (debits less credits for assets and expenses, the reverse otherwise).
    kit::Json trialBalance(QDate from, QDate to) const;
    // The ledger reply of one account over the range, in journal order.
    kit::Json ledger(qint64 account, QDate from, QDate to) const;
    // The chart-of-accounts rows (id, name, code, type, status).
    kit::Json chart() const;
    // An account's debits less its credits up to the end of `day`.
    kit::Decimal heldAt(qint64 account, QDate day) const;
    // What the cash accounts (sub-type 3) hold at the end of `day`.
    kit::Decimal cashAt(QDate day) const;

    // Answers GET trial-balance and ledger of the reports from the journal.
    void serveReports(LoopbackServer &server) const;

private:
    QList<BooksAccount> m_accounts;
    QList<BooksMovement> m_journal;
};

} // namespace test
