/*
 * Holds a small set of books as double-entry movements and works out from them the figures that
 * accounting reports show. shop() builds a sample business around a period; trialBalance() and
 * ledger() give JSON for a range of days, while heldAt() and cashAt() give exact decimals at the
 * end of a day, for comparing with what a screen shows. All of them go through the same journal,
 * so their figures agree with each other. serveReports() puts the two range reports on a loopback
 * server.
 */
#include "support/journal_books.h"

#include "support/loopback_server.h"

#include <QUrlQuery>

namespace test {

namespace {

// The parsed result is used unchecked, so `text` must be a valid decimal number.
kit::Decimal amount(const char *text) { return *kit::Decimal::fromText(QString::fromLatin1(text)); }

// Accounts of these two types grow by debits; for the others, trialBalance() turns the sign round
// so that credits count as positive.
bool debitNormal(const BooksAccount &account) { return account.type == QLatin1String("asset") || account.type == QLatin1String("expense"); }

// Text that is not an ISO date gives an invalid QDate, which sorts before all valid ones: as
// `from` it sets no lower bound, as `to` it leaves the report empty.
QDate dayOf(const QString &text) { return QDate::fromString(text, Qt::ISODate); }

} // namespace

JournalBooks::JournalBooks(QList<BooksAccount> accounts, QList<BooksMovement> journal)
    : m_accounts(std::move(accounts)), m_journal(std::move(journal))
{
}

// Works best with `end` at least 13 days after `start`, since the period's last line falls on day
// 13. In a shorter period the later lines drop out of a report from `start` to `end`.
JournalBooks JournalBooks::shop(QDate start, QDate end)
{
    // Ids count up from 1 (cashBox) to 18 (investment). The lines below and chart()'s codes depend
    // on them, so a new account belongs at the end.
    enum : qint64 {
        cashBox = 1, bank, capital, sales, rent, inventory, vatIn, vatOut, prepaid, equipment, suppliers,
        customers, costOfSales, depreciation, loan, drawings, depreciationExpense, investment
    };
    QList<BooksAccount> accounts{
        {cashBox, QStringLiteral("الصندوق"), QStringLiteral("asset"), 3},
        {bank, QStringLiteral("البنك الأهلي"), QStringLiteral("asset"), 3},
        {capital, QStringLiteral("رأس المال"), QStringLiteral("equity"), 10},
        {sales, QStringLiteral("المبيعات"), QStringLiteral("income"), 11},
        {rent, QStringLiteral("مصروف الإيجار"), QStringLiteral("expense"), 13},
        {inventory, QStringLiteral("المخزون"), QStringLiteral("asset"), 2},
        {vatIn, QStringLiteral("ضريبة القيمة المضافة المدخلة"), QStringLiteral("asset"), 2},
        {vatOut, QStringLiteral("ضريبة القيمة المضافة المستحقة"), QStringLiteral("liability"), 7},
        {prepaid, QStringLiteral("إيجار مدفوع مقدماً"), QStringLiteral("asset"), 2},
        {equipment, QStringLiteral("المعدات"), QStringLiteral("asset"), 4},
        {suppliers, QStringLiteral("الموردون"), QStringLiteral("liability"), 6},
        {customers, QStringLiteral("العملاء"), QStringLiteral("asset"), 1},
        {costOfSales, QStringLiteral("تكلفة المبيعات"), QStringLiteral("expense"), 12},
        {depreciation, QStringLiteral("مجمع الإهلاك"), QStringLiteral("asset"), 5},
        {loan, QStringLiteral("قرض البنك"), QStringLiteral("liability"), 8},
        {drawings, QStringLiteral("مسحوبات المالك"), QStringLiteral("equity"), 10},
        {depreciationExpense, QStringLiteral("مصروف الإهلاك"), QStringLiteral("expense"), 13},
        {investment, QStringLiteral("استثمار طويل الأجل"), QStringLiteral("asset"), 9},
    };
    struct Line {
        int day; // from `start`; negative before it
        bool afterEnd; // counted from `end` instead
        // The amount goes into the debit account and out of the credit account: {-58, false, bank,
        // cashBox, "30000.00"} moves 30,000 from the cash box to the bank.
        qint64 debit, credit;
        const char *amount;
    };
    // The vatIn and vatOut lines beside purchases and sales are 15% of the line they go with,
    // rounded to two places: 3200.55 gives 480.08. Change such a pair together. Before the period
    // the cash box ends at 50,000 - 30,000 - 1,500 = 18,500 and the bank at 30,000 + 40,000 -
    // 24,000 - 12,000 = 34,000.
    const Line lines[] = {
        // Before the period: capital, the bank account and its loan, equipment, stock bought on
        // credit and partly sold, the year's rent paid ahead, a first drawing.
        {-60, false, cashBox, capital, "50000.00"},
        {-58, false, bank, cashBox, "30000.00"},
        {-55, false, bank, loan, "40000.00"},
        {-50, false, equipment, bank, "24000.00"},
        {-45, false, inventory, suppliers, "9000.00"},
        {-45, false, vatIn, suppliers, "1350.00"},
        {-40, false, customers, sales, "6000.00"},
        {-40, false, customers, vatOut, "900.00"},
        {-40, false, costOfSales, inventory, "3600.00"},
        {-30, false, prepaid, bank, "12000.00"},
        {-20, false, drawings, cashBox, "1500.00"},
        // The period.
        {0, false, bank, customers, "4500.00"},
        {1, false, cashBox, sales, "3200.55"},
        {1, false, cashBox, vatOut, "480.08"},
        {2, false, inventory, suppliers, "2500.00"},
        {2, false, vatIn, suppliers, "375.00"},
        {3, false, suppliers, bank, "6000.00"},
        {4, false, rent, prepaid, "1000.00"},
        {5, false, depreciationExpense, depreciation, "400.00"},
        {6, false, loan, bank, "2000.00"},
        {7, false, drawings, cashBox, "800.00"},
        {8, false, bank, capital, "5000.00"},
        {9, false, investment, bank, "7000.00"},
        {10, false, costOfSales, inventory, "1750.25"},
        {11, false, vatOut, vatIn, "1350.00"},
        {11, false, vatOut, bank, "400.00"},
        {12, false, customers, sales, "2100.10"},
        {12, false, customers, vatOut, "315.02"},
        {13, false, rent, cashBox, "250.40"},
        // After it.
        {1, true, cashBox, sales, "999.99"},
        {2, true, bank, loan, "10000.00"},
        {3, true, equipment, bank, "3000.00"},
    };
    QList<BooksMovement> journal;
    int number = 0;
    // References follow the order of the table, not the dates. Eleven lines come before the
    // period, so its first one is JV-012; a line inserted higher up renumbers those after it.
    for (const Line &line : lines)
        journal << BooksMovement{(line.afterEnd ? end : start).addDays(line.day), line.debit, line.credit, amount(line.amount),
                                 QStringLiteral("JV-%1").arg(++number, 3, 10, QLatin1Char('0'))};
    return JournalBooks(std::move(accounts), std::move(journal));
}

// Sums what moved from `from` to `to`, both days included, without opening balances. Since a
// movement adds the same amount to one debit and one credit, the two totals match as long as both
// its accounts are in m_accounts.
kit::Json JournalBooks::trialBalance(QDate from, QDate to) const
{
    kit::Json rows = kit::Json::array();
    kit::Decimal totalDebit, totalCredit;
    for (const BooksAccount &account : m_accounts) {
        kit::Decimal debit, credit;
        bool moved = false;
        for (const BooksMovement &m : m_journal) {
            if (m.date < from || m.date > to || (m.debit != account.id && m.credit != account.id))
                continue;
            moved = true;
            if (m.debit == account.id)
                debit += m.amount;
            if (m.credit == account.id)
                credit += m.amount;
        }
        // An account without movements in the range gets no row; one whose debits and credits
        // cancel out still gets one, with balance 0.
        if (!moved)
            continue;
        totalDebit += debit;
        totalCredit += credit;
        // The depreciation account is typed as an asset but is credited, so its 400.00 in the
        // period shows as a balance of -400.
        const kit::Decimal balance = debitNormal(account) ? debit - credit : credit - debit;
        rows.push_back({{"account_id", account.id},
                        {"name", kit::toStd(account.name)},
                        {"account_type", kit::toStd(account.type)},
                        {"account_sub_type_id", account.subType},
                        {"debit", debit.toDouble()},
                        {"credit", credit.toDouble()},
                        {"balance", balance.toDouble()}});
    }
    // Sums stay in Decimal and become doubles when written out, so no binary rounding builds up
    // along the way.
    return {{"data", {{"rows", rows}, {"totals", {{"debit", totalDebit.toDouble()}, {"credit", totalCredit.toDouble()}}}}}};
}

kit::Json JournalBooks::ledger(qint64 account, QDate from, QDate to) const
{
    kit::Json rows = kit::Json::array();
    qint64 id = 0;
    for (const BooksMovement &m : m_journal) {
        // Counted before the filter, so a movement keeps its id whatever the account or range; in
        // shop()'s books id 12 is JV-012.
        ++id;
        if (m.date < from || m.date > to || (m.debit != account && m.credit != account))
            continue;
        rows.push_back({{"id", id},
                        {"date", kit::toStd(m.date.toString(Qt::ISODate))},
                        {"type", m.debit == account ? "debit" : "credit"},
                        {"amount", m.amount.toDouble()},
                        {"reference", kit::toStd(m.reference)},
                        {"sub_type", "journal_entry"}});
    }
    return {{"data", {{"rows", rows}}}};
}

// Returns a bare array, without the "data" wrapper of the two reports. Codes come from the ids:
// account 1 is "1010", account 18 is "1180".
kit::Json JournalBooks::chart() const
{
    kit::Json rows = kit::Json::array();
    for (const BooksAccount &account : m_accounts)
        rows.push_back({{"id", account.id},
                        {"name", kit::toStd(account.name)},
                        {"code", std::to_string(1000 + account.id * 10)},
                        {"type", kit::toStd(account.type)},
                        {"status", "active"}});
    return rows;
}

// Debits less credits from the first movement through `day`, whatever the account's type, so an
// account that grows by credits comes out negative: capital stands at -50,000 the day before
// shop()'s period starts.
kit::Decimal JournalBooks::heldAt(qint64 account, QDate day) const
{
    kit::Decimal held;
    for (const BooksMovement &m : m_journal) {
        if (m.date > day)
            continue;
        if (m.debit == account)
            held += m.amount;
        if (m.credit == account)
            held = held - m.amount;
    }
    return held;
}

// Adds up the accounts of sub-type 3, which in shop() are cashBox and bank: 18,500 + 34,000 =
// 52,500 the day before the period starts.
kit::Decimal JournalBooks::cashAt(QDate day) const
{
    kit::Decimal held;
    for (const BooksAccount &account : m_accounts)
        if (account.subType == 3)
            held += heldAt(account.id, day);
    return held;
}

void JournalBooks::serveReports(LoopbackServer &server) const
{
    const QString reports = QStringLiteral("/api/v1/accounting/reports");
    // The handlers capture a copy of the books, so the routes go on answering after this object is
    // gone.
    const JournalBooks books = *this;
    server.on(QStringLiteral("GET"), reports + QStringLiteral("/trial-balance"), [books](const RecordedRequest &request) {
        const QUrlQuery query(request.query);
        return ScriptedReply{200, kit::dumpJson(books.trialBalance(dayOf(query.queryItemValue("from")), dayOf(query.queryItemValue("to"))))};
    });
    server.on(QStringLiteral("GET"), reports + QStringLiteral("/ledger"), [books](const RecordedRequest &request) {
        const QUrlQuery query(request.query);
        // A missing or non-numeric account_id reads as 0, which matches no account of shop() and
        // gives empty rows.
        return ScriptedReply{200, kit::dumpJson(books.ledger(query.queryItemValue("account_id").toLongLong(), dayOf(query.queryItemValue("from")),
                                                             dayOf(query.queryItemValue("to"))))};
    });
}

} // namespace test
