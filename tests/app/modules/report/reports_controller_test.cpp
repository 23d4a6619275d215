/*
 * Drives ReportsController against a scripted server and checks its figures in the computed
 * statements, the on-screen views and the exported workbooks. Two table tests pass hand-made
 * trial-balance rows straight to the static calculations, while the screen tests script the
 * replies, open the page through openReports, set the report type, dates and account, and run
 * showReport before reading status or views. Exports come after showReport, since they write out
 * the report that is loaded. Replies have to be scripted before the call that fetches them, and
 * scripting a path again replaces its earlier reply.
 */
#include "app/modules/report/controllers/reports_controller.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/excel_export_service.h"
#include "app/modules/report/bindings/reports_binding.h"
#include "kit/container.h"
#include "support/bookkeeping_fixture.h"
#include "support/journal_books.h"
#include "support/report_doubles.h"
#include "support/xlsx_reader.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using feedback::Kind;

// The paths below are built from this one, so it has to stay first: globals in one source file are
// initialised in the order they are defined.
const QString kReports = QStringLiteral("/api/v1/accounting/reports");
const QString kTrialBalance = kReports + QStringLiteral("/trial-balance");
const QString kLedger = kReports + QStringLiteral("/ledger");
const QString kAgeing = kReports + QStringLiteral("/ageing");
const QString kBalanceSheet = kReports + QStringLiteral("/balance-sheet");
const QString kAccounts = QStringLiteral("/api/v1/accounting/chart-of-accounts");

// The owner-equity figures come from debit and credit, while the cash flow reads balance and
// subType for everything but net income. That is why those two come last and default to 0. The
// strings are decoded as UTF-8 because some account names are Arabic.
TrialBalanceRow tb(const char *type, const char *name, double debit, double credit, qint64 subType = 0, double balance = 0)
{
    TrialBalanceRow row;
    row.accountType = QString::fromUtf8(type);
    row.name = QString::fromUtf8(name);
    row.debit = debit;
    row.credit = credit;
    row.accountSubTypeId = subType;
    row.balance = balance;
    return row;
}

double at(const kit::Json &map, const char *key) { return map.at(key).get<double>(); }

// Gives each test a container with a recording share service, an export folder under the test's
// own directory and a two-account chart. Nothing is opened here, so a test can still replace a
// scripted reply before it calls openReports.
class ReportsControllerTest : public test::BookkeepingFixture
{
protected:
    ReportsControllerTest()
    {
        router().setRoutes(testRoutes({{"/home_view", {}}, {"/whatsapp_verification_view", {}}, {"/reports", &ReportsBinding::dependencies}}));
        auto &di = kit::Container::instance();
        share = new test::RecordingShareService;
        // Registered under the base type, which is the type the container is asked for. Ownership
        // passes to the container here, so the raw pointer kept in share is only for looking at
        // what was shared and must not be deleted.
        di.put<ShareService>(std::unique_ptr<ShareService>(share));
        di.put(std::make_unique<ExcelExportService>())->setOutputDirectory(env.dir() + QStringLiteral("/documents"));
        // Default chart for the account picker. Account 9 is the one the hand-written ledger tests
        // select, and the name "Bank" is checked there. Tests that need other accounts script this
        // path again.
        server.on("GET", kAccounts, 200, json({{"success", true}, {"data", {{{"id", 4}, {"name", "Cash"}}, {{"id", 9}, {"name", "Bank"}}}}}));
    }

    // Returns void because the ASSERT macros return from the function they stand in. The wait
    // matters: the account list is still loading when the page opens, and selecting or naming an
    // account depends on it.
    void openReports()
    {
        open(QStringLiteral("/reports"));
        controller = kit::Container::instance().find<ReportsController>();
        ASSERT_TRUE(controller);
        ASSERT_TRUE(waitUntil([this] { return !controller->accountsLoading(); }));
    }

    QUrlQuery queryOf(const test::RecordedRequest &request) const { return QUrlQuery(request.query); }

    // Null until openReports has run; tests that only call the static calculations never set it.
    ReportsController *controller = nullptr;
    test::RecordingShareService *share = nullptr;
};

// In each case the ending balance equals beginning plus contributions minus withdrawals plus net
// income, and the opening rows feed only the beginning balance.
TEST_F(ReportsControllerTest, OwnerEquityTable)
{
    // rows are the period's movements and opening is what the books held before it. The doubles
    // are the expected results, in the order they are checked below.
    struct Case {
        const char *name;
        QList<TrialBalanceRow> rows, opening;
        double contributions, withdrawals, netIncome, beginning, ending;
    };
    // Worked through: the first case gives 0 + 10000 - 2000 + (5000 - 3000) = 10000. In the
    // second, the drawings are recognised by the Arabic word in the name, and the 50 on the row
    // typed "Equity" shows up in no figure, leaving 0 - 700. The fifth opens at 10000 - 2000 +
    // 3000 - 1000.10 = 9999.90 and adds the period's 500 of capital. An opening loss may push the
    // start below zero: 100 - 300 = -200.
    const QList<Case> cases{
        {"capital, drawings, income and expense",
         {tb("equity", "Owner Capital", 0, 10000), tb("equity", "Owner Drawings", 2000, 0), tb("income", "Sales", 0, 5000),
          tb("expense", "Rent", 3000, 0)},
         {},
         10000, 2000, 2000, 0, 10000},
        {"Arabic distributions word and a capital E", {tb("equity", "توزيعات الأرباح السنوية", 700, 0), tb("Equity", "Other", 0, 50)}, {}, 0, 700, 0, 0, -700},
        {"cents stay exact", {tb("income", "A", 0, 0.30), tb("expense", "B", 0.10, 0), tb("expense", "C", 0.20, 0)}, {}, 0, 0, 0, 0, 0},
        // The equity the books hold at the period's start is where the statement starts.
        {"opening capital", {tb("income", "Sales", 0, 1000)}, {tb("equity", "Owner Capital", 0, 5000)}, 0, 0, 1000, 5000, 6000},
        {"opening capital, drawings and earlier profit, then more capital",
         {tb("equity", "Owner Capital", 0, 500)},
         {tb("equity", "Owner Capital", 0, 10000), tb("equity", "Owner Drawings", 2000, 0), tb("income", "Sales", 0, 3000),
          tb("expense", "Rent", 1000.10, 0)},
         500, 0, 0, 9999.90, 10499.90},
        {"an opening loss", {}, {tb("equity", "Owner Capital", 0, 100), tb("expense", "Rent", 300, 0)}, 0, 0, 0, -200, -200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const kit::Json data = ReportsController::calculateOwnerEquity(c.rows, QDate(2025, 3, 31), c.opening);
        // Exact equality on doubles is intended. Plain double arithmetic on 0.30 - 0.10 - 0.20
        // leaves a tiny remainder instead of 0, so the cents case fails if the sums are no longer
        // kept in decimal.
        EXPECT_EQ(at(data, "owner_contributions"), c.contributions);
        EXPECT_EQ(at(data, "owner_withdrawals"), c.withdrawals);
        EXPECT_EQ(at(data, "net_income"), c.netIncome);
        EXPECT_EQ(at(data, "beginning_balance"), c.beginning);
        EXPECT_EQ(at(data, "ending_balance"), c.ending);
        EXPECT_EQ(data.at("end_date"), "2025-03-31");
    }
    // Exactly zero, so the screen shows 0.00 and not -0.00.
    const kit::Json cents = ReportsController::calculateOwnerEquity(cases[2].rows, QDate(2025, 3, 31));
    // EXPECT_EQ treats -0.0 and 0.0 as equal, so only the sign bit can tell them apart. cases[2]
    // is the cents case: a case inserted before it shifts the index.
    EXPECT_FALSE(std::signbit(at(cents, "net_income")));
    EXPECT_FALSE(std::signbit(at(cents, "beginning_balance")));
}

TEST_F(ReportsControllerTest, OwnerEquityStartsFromTheOpeningTrialBalance)
{
    // The period's trial balance holds its income; the one up to the day before, the capital.
    server.on("GET", kTrialBalance, [](const test::RecordedRequest &request) {
        // Both requests go to the same path. The opening one starts at the fixed date 2000-01-01
        // and the period one at the chosen start date, so "from" is enough to tell them apart.
        const bool opening = QUrlQuery(request.query).queryItemValue("from") == QStringLiteral("2000-01-01");
        test::ScriptedReply reply;
        // The rows leave out "debit", which then counts as 0.
        reply.body = opening ? R"({"data": {"rows": [{"account_type": "equity", "name": "Owner Capital", "credit": 5000}], "totals": {}}})"
                             : R"({"data": {"rows": [{"account_type": "income", "name": "Sales", "credit": 1000}], "totals": {}}})";
        return reply;
    });
    openReports();
    // The dates and the type have to be set before showReport, which builds its queries from them.
    controller->setStartDate(QDate(2025, 3, 1));
    controller->setEndDate(QDate(2025, 3, 31));
    controller->setReportType(QStringLiteral("owner_equity"));
    test::run(controller->showReport());
    ASSERT_EQ(controller->status(), StatusRequest::success);
    // The 5000 of capital appears only in the opening reply, and the 1000 of sales only in the
    // period's, so swapping the two replies would show up as contributions and a wrong start.
    EXPECT_EQ(at(controller->ownerEquity(), "beginning_balance"), 5000);
    EXPECT_EQ(at(controller->ownerEquity(), "net_income"), 1000);
    EXPECT_EQ(at(controller->ownerEquity(), "ending_balance"), 6000);
    // ownerEquity holds plain numbers, while the view holds text already formatted by money().
    const QVariantMap shown = controller->ownerEquityView();
    EXPECT_EQ(shown.value("beginning").toString(), ReportsController::money(5000));
    EXPECT_EQ(shown.value("ending").toString(), ReportsController::money(6000));
}

TEST_F(ReportsControllerTest, CashFlowTable)
{
    // In the first case net income of 1000 less 300 more owed by customers gives 700; the opening
    // 500 of receivables plays no part, as the row's balance is already the movement. In the
    // second only the sub-type 3 row counts as opening cash, so the van and the payables leave it
    // at 250. In the third, sub-types 4 and 5 add up to an investment of -0.30 and payables bring
    // 0.20, so cash goes from 0.10 by -0.10 to exactly 0.
    struct Case {
        const char *name;
        QList<TrialBalanceRow> rows, opening;
        double operating, receivablesLine, investing, financing, netChange, beginning, ending;
    };
    // The period's rows are its movements; the opening rows hold what stood before it.
    const QList<Case> cases{
        {"receivables grow by 300", {tb("income", "Sales", 0, 1000), tb("asset", "AR", 0, 0, 1, 300)}, {tb("asset", "AR", 0, 0, 1, 500)}, 700, -300, 0, 0,
         700, 0, 700},
        {"nothing moved", {}, {tb("asset", "Cash", 0, 0, 3, 250), tb("asset", "Van", 0, 0, 4, 25000), tb("liability", "AP", 0, 0, 6, 9200)}, 0, 0, 0, 0,
         0, 250, 250},
        {"fixed assets, payables and cents",
         {tb("asset", "Van", 0, 0, 4, 0.10), tb("asset", "Tools", 0, 0, 5, 0.20), tb("liability", "AP", 0, 0, 6, 0.20)},
         {tb("asset", "Van", 0, 0, 4, 1000.00), tb("liability", "AP", 0, 0, 6, 0.10), tb("asset", "Cash", 0, 0, 3, 0.10)}, 0.20, 0, -0.30, 0, -0.10,
         0.10, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Computed without the opening rows because the cash flow needs the period's own net
        // income, contributions and withdrawals, not the equity brought forward.
        const kit::Json equity = ReportsController::calculateOwnerEquity(c.rows, QDate(2025, 3, 31));
        const kit::Json flow = ReportsController::calculateCashFlow(c.rows, c.opening, equity);
        EXPECT_EQ(at(flow, "total_operating"), c.operating);
        // Index 1 relies on the fixed order of the named operating lines: net income, receivables,
        // then payables.
        EXPECT_EQ(at(flow["operating_activities"][1], "amount"), c.receivablesLine);
        EXPECT_EQ(at(flow, "total_investing"), c.investing);
        EXPECT_EQ(at(flow, "total_financing"), c.financing);
        EXPECT_EQ(at(flow, "net_change_in_cash"), c.netChange);
        EXPECT_EQ(at(flow, "beginning_cash_balance"), c.beginning);
        EXPECT_EQ(at(flow, "ending_cash_balance"), c.ending);
    }
    // With no rows and an empty equity object the statement still has each of its keys. Comparing
    // lists also pins their order, so adding or moving a key breaks this check.
    const kit::Json flow = ReportsController::calculateCashFlow({}, {}, kit::Json::object());
    EXPECT_EQ(kit::jsonKeys(flow), QStringList({"operating_activities", "total_operating", "investing_activities", "total_investing",
                                                "financing_activities", "total_financing", "net_change_in_cash", "beginning_cash_balance",
                                                "ending_cash_balance"}));
}

// An account no named line holds gets a line of its own, named after it, in the part of the
// statement its kind belongs to: current assets and liabilities in the operations, long-term
// assets in the investments, loans and long-term liabilities in the financing.
TEST_F(ReportsControllerTest, CashFlowPlacesEachOtherAccountByItsKind)
{
    // "Belongings held for others" contains the letters "long" but must stay in the operations, so
    // a bare substring search for long-term accounts would misplace it. "Deposit" and "Bonds" have
    // sub-type 0 and are placed by their account type alone. The "N/A" row belongs to no part, and
    // its 999 must not reach a line or a total.
    const QList<TrialBalanceRow> rows{
        tb("asset", "Inventory", 0, 0, 2, 100),          tb("liability", "VAT payable", 0, 0, 7, 40),
        tb("asset", "Prepaid rent", 0, 0, 2, -25.50),    tb("asset", "Long-term investment", 0, 0, 9, 300),
        tb("non_current_assets", "Deposit", 0, 0, 0, 60), tb("liability", "Bank loan", 0, 0, 8, 500),
        tb("long_term_liabilities", "Bonds", 0, 0, 0, 70), tb("liability", "Belongings held for others", 0, 0, 7, 5),
        tb("N/A", "Unknown", 0, 0, 0, 999),
    };
    const kit::Json flow = ReportsController::calculateCashFlow(rows, {}, ReportsController::calculateOwnerEquity(rows, QDate(2025, 3, 31)));
    // Flattens one part of the statement to "name=amount" strings, so a single comparison covers
    // the names, the amounts and the order of the lines.
    const auto lines = [&](const char *list) {
        QStringList out;
        for (const kit::Json &line : flow.at(list))
            out << kit::fromStd(line.at("name").get<std::string>()) + QLatin1Char('=') + QString::number(at(line, "amount"));
        return out;
    };
    // Named lines come first, even at 0, followed by the other accounts in row order. An asset
    // that grows uses cash, so Inventory at 100 becomes -100 and Prepaid rent at -25.50 becomes
    // 25.5; a liability keeps its sign.
    EXPECT_EQ(lines("operating_activities"),
              QStringList({"net_income=0", "change_in_accounts_receivable=0", "change_in_accounts_payable=0", "Inventory=-100", "VAT payable=40",
                           "Prepaid rent=25.5", "Belongings held for others=5"}));
    EXPECT_EQ(lines("investing_activities"), QStringList({"change_in_fixed_assets=0", "Long-term investment=-300", "Deposit=-60"}));
    EXPECT_EQ(lines("financing_activities"), QStringList({"owner_contribution=0", "owner_withdrawal=0", "Bank loan=500", "Bonds=70"}));
    // The sum is -100 + 40 + 25.5 + 5. With -300 - 60 invested and 500 + 70 financed, cash changes
    // by -29.5 - 360 + 570 = 180.5.
    EXPECT_EQ(at(flow, "total_operating"), -29.5);
    EXPECT_EQ(at(flow, "total_investing"), -360);
    EXPECT_EQ(at(flow, "total_financing"), 570);
    EXPECT_EQ(at(flow, "net_change_in_cash"), 180.5);
}

// The number in the workbook's last row that holds one: the ending cash, the statement's total.
double lastNumber(const test::XlsxWorkbook &book)
{
    QString last;
    int lastRow = 0;
    for (auto it = book.cells().cbegin(); it != book.cells().cend(); ++it) {
        // Keys are cell references such as "B12", so dropping the column letter leaves the row. It
        // is compared as a number because in text order "B9" would come after "B10".
        const int row = it.key().mid(1).toInt();
        if (it.value().isNumber() && row >= lastRow && it.key().startsWith(QLatin1Char('B'))) {
            lastRow = row;
            last = it.key();
        }
    }
    return book.number(last);
}

// A shop's books over every kind of account its chart offers, on a server that answers a range
// with that range's movements as the real one does: whatever the period, the cash flow ends at
// the cash the books hold at its end date, on screen and in the workbook.
TEST_F(ReportsControllerTest, CashFlowEndsAtTheCashTheBooksHoldAtTheEndDate)
{
    // JournalBooks is both the source of the server's replies and the independent record the
    // results are compared with, so the expected cash does not come from the controller's own
    // sums.
    const QDate start(2025, 3, 1), end(2025, 3, 31);
    const test::JournalBooks books = test::JournalBooks::shop(start, end);
    books.serveReports(server);
    openReports();
    controller->setReportType(QStringLiteral("cash_flow"));
    struct Period {
        const char *name;
        QDate from, to;
    };
    // These run from 2025-03-01 to 03-31, from 2024-12-01 to 2025-03-07, and from 2025-02-04 to
    // 04-05. The last two cut across the month, so a result that only fits whole months fails.
    const Period periods[] = {
        {"the month", start, end},
        {"from before the books' first day into the month", start.addDays(-90), start.addDays(6)},
        {"over the month's end and the movements after it", start.addDays(-25), end.addDays(5)},
    };
    for (const Period &p : periods) {
        SCOPED_TRACE(p.name);
        controller->setStartDate(p.from);
        controller->setEndDate(p.to);
        test::run(controller->showReport());
        ASSERT_EQ(controller->status(), StatusRequest::success);
        const kit::Json flow = controller->cashFlow();
        // Opening cash is what stood at the end of the day before the period, so movements on the
        // first day itself count as change. The subtraction stays in Decimal and is converted
        // once, which allows exact comparison below.
        const kit::Decimal before = books.cashAt(p.from.addDays(-1)), after = books.cashAt(p.to);
        EXPECT_EQ(at(flow, "beginning_cash_balance"), before.toDouble());
        EXPECT_EQ(at(flow, "net_change_in_cash"), (after - before).toDouble());
        EXPECT_EQ(at(flow, "ending_cash_balance"), after.toDouble());
        EXPECT_EQ(controller->cashFlowView().value("ending").toString(), ReportsController::money(after.toDouble()));

        // The export works on the report just loaded, so it has to follow showReport within each
        // pass. Each export adds one path to the shared list, hence last().
        test::run(controller->exportCurrentReportToExcel());
        const test::XlsxWorkbook book(share->shared.last());
        ASSERT_TRUE(book.ok());
        EXPECT_EQ(lastNumber(book), after.toDouble());
    }

    // Over the month each account's change stands in its part of the statement: the named lines
    // where they exist, a line named after the account for the others.
    controller->setStartDate(start);
    // The loop above leaves the dates of its last period in the controller, so the month has to be
    // set and loaded again.
    controller->setEndDate(end);
    test::run(controller->showReport());
    struct Line {
        const char *section, *name;
        double amount;
    };
    // Amounts are effects on cash, not changes in the account. Prepaid rent at 1000 means that
    // asset shrank by 1000, the long-term investment at -7000 means it grew by 7000, and the bank
    // loan at -2000 means that much was paid back.
    const Line lines[] = {
        {"operating_activities", "change_in_accounts_payable", -3125},
        {"operating_activities", "المخزون", -749.75},
        {"operating_activities", "ضريبة القيمة المضافة المدخلة", 975},
        {"operating_activities", "ضريبة القيمة المضافة المستحقة", -954.90},
        {"operating_activities", "إيجار مدفوع مقدماً", 1000},
        {"investing_activities", "change_in_fixed_assets", 400},
        {"investing_activities", "استثمار طويل الأجل", -7000},
        {"financing_activities", "قرض البنك", -2000},
        {"financing_activities", "owner_withdrawal", -800},
    };
    for (const Line &line : lines) {
        SCOPED_TRACE(line.name);
        const kit::Json &list = controller->cashFlow().at(line.section);
        // Looked up by name because the position of an account's own line depends on the order of
        // the rows, unlike that of the named lines.
        const auto found = std::find_if(list.begin(), list.end(), [&](const kit::Json &l) { return l.at("name") == line.name; });
        ASSERT_NE(found, list.end());
        EXPECT_EQ(at(*found, "amount"), line.amount);
    }
}

// The account statement opens with what the account held the day before the period (the
// trial balance up to that day), and every running balance, the total and the workbook go on
// from there; a period that starts with the books opens at 0.
TEST_F(ReportsControllerTest, LedgerOpensWithTheBalanceBroughtForward)
{
    const QDate start(2025, 3, 1), end(2025, 3, 31);
    const test::JournalBooks books = test::JournalBooks::shop(start, end);
    books.serveReports(server);
    // Replaces the fixture's two accounts with the books' own chart, and has to come before
    // openReports, which loads the accounts.
    server.on("GET", kAccounts, 200, json({{"success", true}, {"data", books.chart()}}));
    // The container owns the translations and the returned pointer is only borrowed. The install
    // is matched by an uninstall on the same object at the end of the test.
    kit::Translations *translations = kit::Container::instance().put(std::make_unique<kit::Translations>());
    MyTranslation::install(*translations);
    // The labels "Opening Balance" and "Total" checked below are the English ones.
    translations->setLocale(QStringLiteral("en"));
    openReports();
    controller->setReportType(QStringLiteral("ledger"));
    struct Case {
        const char *name;
        qint64 account;
        QDate from, to;
        const char *openingDay;
    };
    // The last case starts on the very date from which opening balances are gathered, so its
    // opening range ends on 1999-12-31, before it begins, and has to yield 0. The loan shows that
    // a liability follows the same running balance as an asset.
    const Case cases[] = {
        {"the bank over the month", 2, start, end, "2025-02-28"},
        {"the loan, a liability, over the month", 15, start, end, "2025-02-28"},
        {"the cash box from the books' first day", 1, QDate(2000, 1, 1), end.addDays(3), "1999-12-31"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        controller->selectAccount(c.account);
        controller->setStartDate(c.from);
        controller->setEndDate(c.to);
        test::run(controller->showReport());
        ASSERT_EQ(controller->status(), StatusRequest::success);
        const kit::Decimal opening = books.heldAt(c.account, c.from.addDays(-1));
        const QVariantList rows = controller->ledgerView();
        // The view puts the opening row ahead of the entries, so entry i is found at row i + 1
        // throughout this loop.
        ASSERT_EQ(rows.size(), controller->ledgerEntries().size() + 1);
        const QVariantMap first = rows.first().toMap();
        EXPECT_EQ(first.value("date").toString(), QString::fromLatin1(c.openingDay));
        EXPECT_EQ(first.value("details").toString(), QStringLiteral("Opening Balance"));
        EXPECT_EQ(first.value("balance").toString(), ReportsController::money(opening.toDouble()));
        // Each entry's running balance is what the account held at the end of its day once the
        // day's last entry is in.
        for (qsizetype i = 0; i < controller->ledgerEntries().size(); ++i) {
            // Reads the optional date directly, which relies on each entry served by the books
            // being dated.
            const QDate day = controller->ledgerEntries().at(i).date->date();
            if (i + 1 < controller->ledgerEntries().size() && controller->ledgerEntries().at(i + 1).date->date() == day)
                continue;
            EXPECT_EQ(controller->ledgerBalances().at(i), books.heldAt(c.account, day)) << day.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(rows.at(i + 1).toMap().value("balance").toString(), ReportsController::money(books.heldAt(c.account, day).toDouble()));
        }
        const kit::Decimal closing = books.heldAt(c.account, c.to);
        // The total is the closing balance with the opening included, not the sum of the period's
        // movements.
        EXPECT_EQ(controller->ledgerTotal(), closing);
        EXPECT_EQ(controller->ledgerTotalText(), ReportsController::money(closing.toDouble()));

        test::run(controller->exportCurrentReportToExcel());
        const test::XlsxWorkbook book(share->shared.last());
        ASSERT_TRUE(book.ok());
        // In the sheet, row 6 is the opening balance and the entries start at row 7, so with n
        // entries the total stands in row 7 + n; three entries fill rows 7 to 9 and put it in row
        // 10.
        EXPECT_EQ(book.text("A6"), QString::fromLatin1(c.openingDay));
        EXPECT_EQ(book.text("B6"), QStringLiteral("Opening Balance"));
        EXPECT_EQ(book.number("E6"), opening.toDouble());
        const QString totalRow = QString::number(7 + controller->ledgerEntries().size());
        EXPECT_EQ(book.text("A" + totalRow), QStringLiteral("Total"));
        EXPECT_EQ(book.number("E" + totalRow), closing.toDouble());
    }
    MyTranslation::uninstall(*translations);
}

TEST_F(ReportsControllerTest, ComputedStatementsAskForTheOpeningBalanceUpToTheDayBefore)
{
    // Both requests get this same reply, so the operating total of 100 checked at the end also
    // shows that the opening income is not added to the period's.
    server.on("GET", kTrialBalance, 200, R"({"data": {"rows": [{"account_type": "income", "credit": 100}], "totals": {}}})");
    openReports();
    struct Case {
        QDate start;
        const char *openingEnd;
    };
    // The day before 1 March depends on the leap year: 29 February in 2024, 28 in 2025. For
    // 2000-01-01 the opening range is sent although it ends before it starts.
    for (const Case &c : {Case{QDate(2024, 3, 1), "2024-02-29"}, Case{QDate(2025, 3, 1), "2025-02-28"}, Case{QDate(2000, 1, 1), "1999-12-31"}}) {
        SCOPED_TRACE(c.openingEnd);
        // Without this the requests of earlier passes would pile up, and the count of two and the
        // indexes below would not hold. The period's request is expected first and the opening one
        // second.
        server.clearRequests();
        controller->setStartDate(c.start);
        controller->setEndDate(QDate(2025, 6, 30));
        controller->setReportType(QStringLiteral("cash_flow"));
        test::run(controller->showReport());
        const QList<test::RecordedRequest> sent = requestsTo("GET", kTrialBalance);
        ASSERT_EQ(sent.size(), 2);
        EXPECT_EQ(queryOf(sent[0]).queryItemValue("from"), c.start.toString(Qt::ISODate));
        EXPECT_EQ(queryOf(sent[0]).queryItemValue("to"), QStringLiteral("2025-06-30"));
        EXPECT_EQ(queryOf(sent[1]).queryItemValue("from"), QStringLiteral("2000-01-01"));
        EXPECT_EQ(queryOf(sent[1]).queryItemValue("to"), QString::fromLatin1(c.openingEnd));
    }
    EXPECT_EQ(controller->status(), StatusRequest::success);
    EXPECT_EQ(at(controller->cashFlow(), "total_operating"), 100);
    // The trial-balance screen's own rows are not touched by the computed statements.
    EXPECT_TRUE(controller->trialBalanceRows().isEmpty());
}

TEST_F(ReportsControllerTest, LedgerDetailsNameTheMovementInTheUsersLanguage)
{
    // Entry 3 has both a sub-type and a reference, and the reference wins. Entry 4 has a sub-type
    // without a translation, which is shown as it came.
    server.on("GET", kLedger, 200,
              R"({"data": {"rows": [
                  {"id": 1, "date": "2025-03-01", "type": "debit", "amount": 10, "sub_type": "journal_entry"},
                  {"id": 2, "date": "2025-03-02", "type": "debit", "amount": 10, "sub_type": "transfer"},
                  {"id": 3, "date": "2025-03-03", "type": "debit", "amount": 10, "sub_type": "transfer", "reference": "TR-3"},
                  {"id": 4, "date": "2025-03-04", "type": "debit", "amount": 10, "sub_type": "manual"}]}})");
    // The ledger also asks for a trial balance to find its opening amount, so this path needs a
    // reply even though the test looks only at the details.
    server.on("GET", kTrialBalance, 200, R"({"data": {"rows": []}})");
    kit::Translations *translations = kit::Container::instance().put(std::make_unique<kit::Translations>());
    MyTranslation::install(*translations);
    struct Case {
        const char *locale;
        QStringList details;
    };
    const Case cases[] = {
        {"en", {"Opening Balance", "Journal Entry", "Transfer", "TR-3", "manual"}},
        {"ar", {"الرصيد الافتتاحي", "قيد يومية", "تحويل", "TR-3", "manual"}},
    };
    openReports();
    for (const Case &c : cases) {
        // Set before the report is shown and the view read, so the same four entries are worded in
        // each language in turn.
        translations->setLocale(QString::fromLatin1(c.locale));
        controller->setReportType(QStringLiteral("ledger"));
        controller->selectAccount(9);
        test::run(controller->showReport());
        QStringList details;
        for (const QVariant &row : controller->ledgerView())
            details << row.toMap().value("details").toString();
        EXPECT_EQ(details, c.details) << c.locale;
    }
    MyTranslation::uninstall(*translations);
}

TEST_F(ReportsControllerTest, LedgerSortsOnceBalancesOnlyDebitAndCreditAndWarnsAt200)
{
    // The entries arrive out of order and in three date forms. Entry 2 names a thirteenth month,
    // so its date cannot be read, and entry 4 is neither a debit nor a credit.
    server.on("GET", kLedger, 200,
              R"({"data": {"rows": [
                  {"id": 1, "date": "2025-03-05", "type": "debit", "amount": 100, "reference": "R1"},
                  {"id": 2, "date": "2025-13-01", "type": "credit", "amount": 5, "sub_type": "manual"},
                  {"id": 3, "date": "2025-03-03 10:00:00", "type": "credit", "amount": 40},
                  {"id": 4, "date": "2025-03-04T08:00:00", "type": "fee", "amount": 10}]}})");
    // The opening trial balance covers the whole chart, so the 7 on account 4 must not leak into
    // the statement of account 9, which opens at 0.
    server.on("GET", kTrialBalance, 200, R"({"data": {"rows": [{"account_id": 4, "debit": 7}]}})");
    openReports();
    controller->setReportType(QStringLiteral("ledger"));
    controller->selectAccount(9);
    test::run(controller->showReport());
    ASSERT_EQ(controller->ledgerEntries().size(), 4);
    QList<qint64> order;
    for (const LedgerEntry &e : controller->ledgerEntries())
        order << e.id;
    // Sorted by date, with the undated entry last.
    EXPECT_EQ(order, QList<qint64>({3, 4, 1, 2}));
    QStringList balances;
    for (const QVariant &row : controller->ledgerView())
        balances << row.toMap().value("balance").toString();
    // A minus kept beside its digits (one left-to-right run).
    const QString minus40 = QChar(0x2066) + QStringLiteral("-40.00") + QChar(0x2069);
    // From 0, the credit of 40 gives -40, the fee changes nothing, the debit of 100 gives 60 and
    // the credit of 5 gives 55.
    EXPECT_EQ(balances, QStringList({"0.00", minus40, minus40, "60.00", "55.00"}));
    EXPECT_EQ(controller->ledgerView().last().toMap().value("date"), QStringLiteral("-"));
    EXPECT_EQ(controller->ledgerView().last().toMap().value("details"), QStringLiteral("manual"));
    EXPECT_EQ(controller->ledgerTotal().toString(), QStringLiteral("55"));
    EXPECT_EQ(controller->ledgerAccountName(), QStringLiteral("Bank"));
    EXPECT_FALSE(controller->ledgerTruncated());
    const QUrlQuery query = queryOf(requestsTo("GET", kLedger).first());
    // The test sets no dates, so the expected query takes the controller's own defaults.
    EXPECT_EQ(query.toString(), QStringLiteral("account_id=9&from=%1&to=%2&per_page=200")
                                    .arg(controller->startDate().toString(Qt::ISODate), controller->endDate().toString(Qt::ISODate)));

    kit::Json many = kit::Json::array();
    // The request asks for at most 200 rows, so a full 200 is taken as a sign that more may exist.
    // These rows carry only id, type and amount, which is enough for an entry to be read.
    for (int i = 0; i < 200; ++i)
        many.push_back({{"id", i}, {"type", "debit"}, {"amount", 1}});
    server.on("GET", kLedger, 200, json({{"data", {{"rows", many}}}}));
    test::run(controller->showReport());
    EXPECT_TRUE(controller->ledgerTruncated());
}

TEST_F(ReportsControllerTest, FailuresAndMissingAccount)
{
    // With an empty chart there is no account to pick, so the ledger has to stop with a notice
    // before it sends a request, and status stays at none.
    server.on("GET", kAccounts, 200, R"({"success": true, "data": []})");
    openReports();
    controller->setReportType(QStringLiteral("ledger"));
    test::run(controller->showReport());
    EXPECT_TRUE(notices.has(Kind::errorSnackbar, "معلومات ناقصة", "يرجى اختيار حساب لتقرير كشف الحساب."));
    EXPECT_TRUE(requestsTo("GET", kLedger).isEmpty());
    EXPECT_EQ(controller->status(), StatusRequest::none);

    struct Case {
        const char *name;
        int status;
        QByteArray body;
        QString message;
    };
    // A reply with status 200 can still fail: a number sent as text is rejected rather than
    // converted, and a body without "data" is an error, not an empty report. The notice carries
    // the cause on its second line.
    const Case cases[] = {
        {"server error", 500, "{}", "فشل جلب بيانات التقرير:\nException: Failed to load Trial Balance report: StatusRequest.serverfailure"},
        {"debit as text", 200, R"({"data": {"rows": [{"debit": "5"}]}})", "فشل جلب بيانات التقرير:\nException: trial balance: \"debit\" has the wrong kind"},
        {"no data", 200, "{}", "فشل جلب بيانات التقرير:\nException: the reply has no data"},
    };
    controller->setReportType(QStringLiteral("trial_balance"));
    // Notices are not cleared between passes. The check still holds because each case expects a
    // different message.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        server.on("GET", kTrialBalance, c.status, c.body);
        test::run(controller->showReport());
        EXPECT_EQ(controller->status(), StatusRequest::failure);
        EXPECT_TRUE(notices.has(Kind::errorSnackbar, "خطأ", c.message));
    }
}

TEST_F(ReportsControllerTest, ReportReaders)
{
    // The readers return either a failure or a value at index 1, so readFailed is asserted before
    // each std::get<1>. Absent fields get defaults here: no code, "N/A" for the texts and 0 for
    // the credit total.
    const auto tbRead = report_reply::trialBalance(kit::Json::parse(R"({"data": {"rows": [{"account_id": 3}], "totals": {"debit": 7}}})"));
    ASSERT_FALSE(readFailed(tbRead));
    const TrialBalanceRow row = std::get<1>(tbRead).rows.first();
    EXPECT_FALSE(row.code.has_value());
    EXPECT_EQ(row.name, QStringLiteral("N/A"));
    EXPECT_EQ(row.accountType, QStringLiteral("N/A"));
    EXPECT_EQ(std::get<1>(tbRead).totalDebit, 7);
    EXPECT_EQ(std::get<1>(tbRead).totalCredit, 0);

    const auto sheet = report_reply::balanceSheet(
        kit::Json::parse(R"({"data": {"equities": [{"name": "E"}], "assets": [{"name": "A", "sub_type": "inventory", "balance": 2}]}})"));
    ASSERT_FALSE(readFailed(sheet));
    // The sections are joined into one list in a fixed order, so the asset comes first although
    // the reply names the equities before it. A row without a sub-type gets "unknown".
    ASSERT_EQ(std::get<1>(sheet).size(), 2);
    EXPECT_EQ(std::get<1>(sheet).at(0).name, QStringLiteral("A"));
    EXPECT_EQ(std::get<1>(sheet).at(1).subType, QStringLiteral("unknown"));

    // Ageing rows keep the reply's order, never sorted by contact id; a non-object is skipped.
    const auto aging = report_reply::aging(
        kit::Json::parse(R"({"data": {"rows": {"20": {"name": "Zed", "total_due": 5}, "3": {"name": "Amal", "<1": 1.5}, "7": 12}}})"));
    ASSERT_FALSE(readFailed(aging));
    // Three members come in but two rows go out, as the plain 12 under "7" is dropped. The "<1"
    // column is read as the current amount.
    ASSERT_EQ(std::get<1>(aging).size(), 2);
    EXPECT_EQ(std::get<1>(aging).at(0).contactId, QStringLiteral("20"));
    EXPECT_EQ(std::get<1>(aging).at(1).current, 1.5);
    // An empty list in place of the keyed object means no rows, and here a reply without "data"
    // does too, unlike the trial balance, where that is a failure.
    for (const char *empty : {R"({"data": {"rows": []}})", R"({})"}) {
        const auto none = report_reply::aging(kit::Json::parse(empty));
        ASSERT_FALSE(readFailed(none));
        EXPECT_TRUE(std::get<1>(none).isEmpty());
    }
    // What fails is a shape that contradicts the format: "data" as a list, a ledger row without
    // its amount or its id, or a "transaction" that is a list.
    EXPECT_TRUE(readFailed(report_reply::aging(kit::Json::parse(R"({"data": []})"))));
    EXPECT_TRUE(readFailed(report_reply::ledger(kit::Json::parse(R"({"data": {"rows": [{"id": 1}]}})"))));
    EXPECT_TRUE(readFailed(report_reply::ledger(kit::Json::parse(R"({"data": {"rows": [{"amount": 1}]}})"))));
    EXPECT_TRUE(readFailed(report_reply::ledger(kit::Json::parse(R"({"data": {"rows": [{"id": 1, "amount": 1, "transaction": []}]}})"))));
}

TEST_F(ReportsControllerTest, ExportSharesTheWorkbookOrWarns)
{
    server.on("GET", kTrialBalance, 200, R"({"data": {"rows": [{"code": "100", "name": "Cash", "debit": 50}], "totals": {"debit": 50, "credit": 0}}})");
    openReports();
    // Nothing has been shown yet, so the export has to warn and leave status at none. No report
    // type is set in this test: the controller starts on the trial balance.
    test::run(controller->exportCurrentReportToExcel());
    EXPECT_TRUE(notices.has(Kind::warningSnackbar, "تحذير", "لا توجد بيانات للتصدير. يرجى عرض التقرير أولاً."));
    EXPECT_EQ(controller->status(), StatusRequest::none);
    test::run(controller->showReport());
    ASSERT_EQ(controller->trialBalanceRows().size(), 1);
    test::run(controller->exportCurrentReportToExcel());
    // Exactly one path also proves that the refused export above shared nothing.
    ASSERT_EQ(share->shared.size(), 1);
    EXPECT_TRUE(QFileInfo(share->shared.first()).fileName().startsWith(QStringLiteral("trial_balance_")));
    EXPECT_TRUE(notices.has(Kind::successSnackbar, "نجح", "تم تصدير ميزان المراجعة بنجاح"));
    // showReport ended in success, so this shows that an export puts status back to none when it
    // is done.
    EXPECT_EQ(controller->status(), StatusRequest::none);
}

} // namespace
