/*
 * Exports invoices and accounting reports to workbooks in a temporary folder and reads the files
 * back cell by cell. The fixture installs English translations and a virtual clock, so the
 * headings and the time stamp in the file names are known beforehand. Each export takes its data
 * and gives the path written, or no path when a value has the wrong type. The tests rest on exact
 * cell addresses, so a row added to or dropped from a layout moves the expectations below it.
 */
#include "app/core/services/excel_export_service.h"
#include "app/core/localization/my_translation.h"
#include "kit/container.h"
#include "support/test_env.h"
#include "support/xlsx_reader.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

class WorkbookTest : public ::testing::Test
{
protected:
    WorkbookTest()
    {
        // The container takes ownership; the fixture keeps the pointer to switch the language and
        // to uninstall it at the end.
        translations = kit::Container::instance().put(std::make_unique<kit::Translations>());
        MyTranslation::install(*translations);
        translations->setLocale(QStringLiteral("en_US"));
        excel.setOutputDirectory(env.dir() + QStringLiteral("/docs"));
    }
    ~WorkbookTest() override { MyTranslation::uninstall(*translations); }

    // Opens an exported workbook. It uses EXPECT because gtest's ASSERT macros return without a
    // value and cannot stand in a function that returns one; value_or then keeps an empty path
    // from being dereferenced after a failed export.
    test::XlsxWorkbook read(const std::optional<QString> &path)
    {
        EXPECT_TRUE(path.has_value());
        return test::XlsxWorkbook(path.value_or(QString()));
    }

    test::AppEnvironment env;
    test::VirtualTime time;
    kit::Translations *translations = nullptr;
    ExcelExportService excel;
    // The milliseconds of 9:00 local time on 1 January 2026, where the virtual clock stands until
    // a test advances it. Expected file names and the default invoice date rely on it.
    const QString stamp = QString::number(QDateTime(QDate(2026, 1, 1), QTime(9, 0)).toMSecsSinceEpoch());
};

// The unit prices are fixed, and the line total is passed in instead of calculated, so a test can
// hand over a figure with a rounding problem. For 3 pieces at 20.7 it is 62.1.
kit::Json invoiceItem(const char *name, double quantity, double lineTotal)
{
    return {{"name", name}, {"quantity", quantity}, {"unitPriceExTax", 20.0}, {"unitDiscountAmount", 2.0}, {"netUnitPriceExTax", 18.0},
            {"unitTaxAmount", 2.7}, {"finalUnitPriceIncTax", 20.7}, {"lineTotal", lineTotal}};
}

TEST_F(WorkbookTest, InvoiceFullAndEmpty)
{
    // The seller's address and the buyer's id are empty on purpose: empty fields take no row, so
    // the seller block ends at row 5 and the buyer's address follows directly under the name.
    const kit::Json full = {{"invoiceNumber", "INV/1:2"}, {"invoiceName", "Sales"}, {"invoiceDate", "2025-02-03"},
                            {"sellerName", "Qalvorin Shop"}, {"sellerCR", "CR-9"}, {"sellerAddress", ""},
                            {"buyerName", "Acme"}, {"buyerId", ""}, {"buyerAddress", "Riyadh"},
                            {"items", {invoiceItem("Milk", 3, 62.1), invoiceItem("Bread", 1, 20.7)}},
                            {"subtotal", 72.0}, {"discount", 5.0}, {"tax", 10.05}, {"grandTotal", 77.05}};
    const std::optional<QString> path = excel.exportInvoice(full);
    ASSERT_TRUE(path);
    // The slash and the colon of the invoice number are replaced in the file name, while cell A13
    // keeps the number as given.
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("invoice_INV_1_2.xlsx"));
    EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(env.dir() + QStringLiteral("/docs")).absolutePath());
    test::XlsxWorkbook book(*path);
    ASSERT_TRUE(book.ok());
    EXPECT_EQ(book.sheetName(), QStringLiteral("Invoice"));
    EXPECT_EQ(book.merges(), QStringList({"A1:F1"}));
    EXPECT_EQ(book.text("A1"), QStringLiteral("Tax Invoice"));
    EXPECT_EQ(book.style("A1").fontSize, 18);
    EXPECT_TRUE(book.style("A1").bold);
    EXPECT_EQ(book.text("A3"), QStringLiteral("From:"));
    EXPECT_EQ(book.text("A4"), QStringLiteral("Qalvorin Shop"));
    EXPECT_EQ(book.text("A5"), QStringLiteral("Commercial Registration: CR-9"));
    EXPECT_EQ(book.text("A8"), QStringLiteral("To:"));
    EXPECT_EQ(book.text("A9"), QStringLiteral("Acme"));
    // Row 10 and not 11, because the empty buyer id was left out.
    EXPECT_EQ(book.text("A10"), QStringLiteral("Riyadh"));
    EXPECT_EQ(book.text("A13"), QStringLiteral("Invoice Number: INV/1:2"));
    EXPECT_EQ(book.text("A14"), QStringLiteral("Invoice Name: Sales"));
    EXPECT_EQ(book.text("A15"), QStringLiteral("Invoice Date: 2025-02-03"));
    EXPECT_EQ(book.text("A17"), QStringLiteral("Item"));
    EXPECT_EQ(book.style("A17").fill, QStringLiteral("FF4472C4"));
    EXPECT_EQ(book.style("A17").fontColour, QStringLiteral("FFFFFFFF"));
    EXPECT_EQ(book.text("A18"), QStringLiteral("Milk"));
    // The quantity is stored as a number and not as text, so a spreadsheet can calculate with it.
    EXPECT_TRUE(book.cells().value("B18").isNumber());
    EXPECT_EQ(book.number("B18"), 3);
    EXPECT_EQ(book.number("F18"), 62.1);
    EXPECT_EQ(book.style("F18").numberFormat, QStringLiteral("#,##0.00"));
    // Two items fill rows 18 and 19, and one empty row separates them from the totals. The figures
    // agree with each other: 72 - 5 + 10.05 = 77.05.
    EXPECT_EQ(book.text("E21"), QStringLiteral("Subtotal:"));
    EXPECT_EQ(book.text("E22"), QStringLiteral("Discount:"));
    EXPECT_EQ(book.text("E23"), QStringLiteral("Value Added Tax (15%):"));
    EXPECT_EQ(book.text("E24"), QStringLiteral("Grand Total:"));
    EXPECT_EQ(book.number("F24"), 77.05);
    EXPECT_EQ(book.style("F24").fill, QStringLiteral("FFE7E6E6"));
    EXPECT_EQ(book.style("E24").fontSize, 12);
    // Constant-memory mode writes strings inline.
    EXPECT_EQ(book.cells().value("A18").type, QStringLiteral("inlineStr"));
    // A merged title widens nothing: column A fits its longest own text.
    EXPECT_LT(book.widths().value(1), 40);

    const std::optional<QString> emptyPath = excel.exportInvoice(kit::Json::object());
    ASSERT_TRUE(emptyPath);
    // Without an invoice number, the time stamp takes its place in the name.
    EXPECT_EQ(QFileInfo(*emptyPath).fileName(), QStringLiteral("invoice_") + stamp + QStringLiteral(".xlsx"));
    test::XlsxWorkbook empty(*emptyPath);
    EXPECT_EQ(empty.text("A3"), QStringLiteral("From:"));
    EXPECT_FALSE(empty.has("A4"));
    // With no seller fields the buyer heading moves up from row 8 to row 6, still two rows below
    // the end of the block before it.
    EXPECT_EQ(empty.text("A6"), QStringLiteral("To:"));
    // A missing date becomes the current day of the virtual clock.
    EXPECT_EQ(empty.text("A9"), QStringLiteral("Invoice Date: 2026-01-01"));
    EXPECT_EQ(empty.text("A11"), QStringLiteral("Item"));
    EXPECT_FALSE(empty.has("A12"));
    EXPECT_EQ(empty.text("E13"), QStringLiteral("Subtotal:"));
    // No discount was given, so its row is left out and the tax follows the subtotal directly.
    EXPECT_EQ(empty.text("E14"), QStringLiteral("Value Added Tax (15%):"));
    EXPECT_EQ(empty.text("E15"), QStringLiteral("Grand Total:"));
}

// A money cell holds the figure as the screens and the paper show it, rounded to the cent the
// same way: 3 x 1.65 (held as 4.949999999999999) is 4.95, a discount of 0.105 is 0.11.
TEST_F(WorkbookTest, MoneyCellsHoldTheFigureAsShown)
{
    // 0.105 has no exact binary value, so rounding the stored double directly could fall to 0.10
    // instead of 0.11. The product is calculated here so that it carries its real binary error.
    const kit::Json invoice = {{"items", {invoiceItem("Water", 3, 3 * 1.65)}}, {"discount", 0.105}};
    test::XlsxWorkbook book = read(excel.exportInvoice(invoice));
    ASSERT_TRUE(book.ok());
    // The rows are looked up by their labels, since their place depends on which fields the
    // invoice has. Rows count from 1, so 0 means not found.
    int item = 0;
    int discount = 0;
    for (int row = 1; row <= 40; ++row) {
        if (book.text(QStringLiteral("A%1").arg(row)) == QStringLiteral("Water"))
            item = row;
        if (book.text(QStringLiteral("E%1").arg(row)) == QStringLiteral("Discount:"))
            discount = row;
    }
    ASSERT_GT(item, 0);
    ASSERT_GT(discount, 0);
    // EXPECT_EQ compares the doubles exactly, so an unrounded 4.949999999999999 would fail here.
    EXPECT_EQ(book.number(QStringLiteral("F%1").arg(item)), 4.95);
    EXPECT_EQ(book.number(QStringLiteral("F%1").arg(discount)), 0.11);
}

TEST_F(WorkbookTest, WrongKindsFailWithoutAFile)
{
    // Each entry has one value of the wrong type: a number as a name, a text as an amount, and a
    // number where an item object belongs.
    const kit::Json bad[] = {
        {{"buyerName", 5}},
        {{"subtotal", "5"}},
        {{"items", {7}}},
    };
    for (const kit::Json &map : bad) {
        // A new capture for each pass, so a line logged for an earlier entry cannot satisfy this
        // one.
        test::LogCapture log;
        EXPECT_EQ(excel.exportInvoice(map), std::nullopt);
        EXPECT_TRUE(log.contains(QStringLiteral("Error exporting invoice: ")));
    }
    // Hidden files are listed too, so a half-written temporary file left behind would also be
    // noticed.
    EXPECT_TRUE(QDir(env.dir() + QStringLiteral("/docs")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(WorkbookTest, TrialBalanceAndBalanceSheet)
{
    TrialBalanceRow a;
    a.code = QStringLiteral("100");
    a.name = QStringLiteral("Cash");
    a.debit = 1250.5;
    a.balance = 1250.5;
    // The code and the debit are left unset, which the sheet shows as "---" and "-" in row 6.
    TrialBalanceRow b;
    b.name = QStringLiteral("Sales");
    b.credit = 250;
    b.balance = -250;
    // The rows stand between the two dates in the arguments, and the totals are passed in
    // separately.
    const auto path = excel.exportTrialBalance(QDate(2025, 1, 1), {a, b}, QDate(2025, 1, 31), {{"debit", 1250.5}, {"credit", 250}});
    test::XlsxWorkbook book = read(path);
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("trial_balance_2025-01-01_2025-01-31") + stamp + QStringLiteral(".xlsx"));
    EXPECT_EQ(book.merges(), QStringList({"A1:E1", "A2:E2"}));
    EXPECT_EQ(book.text("A2"), QStringLiteral("من 2025-01-01 إلى 2025-01-31"));
    EXPECT_EQ(book.text("D4"), QStringLiteral("Credit"));
    EXPECT_EQ(book.text("A6"), QStringLiteral("---"));
    EXPECT_EQ(book.text("C6"), QStringLiteral("-"));
    // Amounts that are there stay numbers, the negative balance included; only the missing ones
    // become a dash.
    EXPECT_EQ(book.number("D6"), 250);
    EXPECT_EQ(book.number("E6"), -250);
    EXPECT_EQ(book.text("A7"), QStringLiteral("Total"));
    EXPECT_EQ(book.number("C7"), 1250.5);
    EXPECT_EQ(book.style("A7").fill, QStringLiteral("FFE7E6E6"));

    test::XlsxWorkbook empty = read(excel.exportTrialBalance(QDate(2025, 1, 1), {}, QDate(2025, 1, 31), {}));
    // Without rows the total moves up to row 5, directly under the headings, and totals that were
    // not given are written as 0.
    EXPECT_EQ(empty.text("A5"), QStringLiteral("Total"));
    EXPECT_EQ(empty.number("C5"), 0);

    // 0.1 + 0.2 gives 0.30000000000000004 as doubles, so the exact 0.3 expected in the total row
    // shows that the sum is rounded.
    BalanceSheetAccount x{QStringLiteral("Bank"), QStringLiteral("current_assets"), 0.1};
    BalanceSheetAccount y{QStringLiteral("Loan"), QStringLiteral("liability"), 0.2};
    test::XlsxWorkbook sheet = read(excel.exportBalanceSheet({x, y}, QDate(2025, 1, 1), QDate(2025, 1, 31)));
    EXPECT_EQ(sheet.sheetName(), QStringLiteral("Balance Sheet"));
    EXPECT_EQ(sheet.text("B5"), QStringLiteral("current_assets"));
    EXPECT_EQ(sheet.number("C7"), 0.3);
}

// The column headings of the account workbooks read in the user's language, and the
// balance sheet's second column is headed as the sub-type it holds.
TEST_F(WorkbookTest, HeadingsInBothLanguages)
{
    struct Case {
        const char *locale;
        QStringList trialBalance; // C4 to E4
        QString balanceSheetType; // B4
    };
    const Case cases[] = {
        {"en_US", {"Debit", "Credit", "Balance"}, QStringLiteral("Sub Account Type")},
        {"ar_SA", {"مدين", "دائن", "الرصيد"}, QStringLiteral("نوع الحساب الفرعي")},
    };
    for (const Case &c : cases) {
        // The same export object is used for both languages, so the headings have to be looked up
        // at each export and not once at construction.
        translations->setLocale(QString::fromLatin1(c.locale));
        test::XlsxWorkbook trial = read(excel.exportTrialBalance(QDate(2025, 1, 1), {}, QDate(2025, 1, 31), {}));
        EXPECT_EQ((QStringList{trial.text("C4"), trial.text("D4"), trial.text("E4")}), c.trialBalance) << c.locale;
        test::XlsxWorkbook sheet = read(excel.exportBalanceSheet({}, QDate(2025, 1, 1), QDate(2025, 1, 31)));
        EXPECT_EQ(sheet.text("B4"), c.balanceSheetType) << c.locale;
        time.advance(1000); // a new file name for the next language
    }
}

TEST_F(WorkbookTest, LedgerNamesAndReferences)
{
    LedgerEntry withRef;
    withRef.id = 1;
    withRef.date = QDateTime(QDate(2025, 3, 3), QTime(10, 0));
    withRef.type = QStringLiteral("debit");
    withRef.reference = QStringLiteral("R-1");
    withRef.amount = 100;
    // The entries are copies that differ only in what the reference column can draw on: its own
    // reference first, then the number of the linked transaction, then a dash.
    LedgerEntry invoiceOnly = withRef;
    invoiceOnly.reference.reset();
    invoiceOnly.transaction = LedgerTransaction{QStringLiteral("INV-7"), std::nullopt};
    LedgerEntry bare = withRef;
    bare.reference.reset();
    // An entry without a date shows a dash in the date column as well.
    bare.date.reset();
    bare.note = QStringLiteral("cash in");
    // The last two arguments are the opening and closing balances, and they fit the entries: -50 +
    // 3 x 100 = 250.
    const auto path = excel.exportLedger(QStringLiteral("الصندوق main"), {withRef, invoiceOnly, bare}, QDate(2025, 3, 1), QDate(2025, 3, 31), -50, 250);
    test::XlsxWorkbook book = read(path);
    // The seven Arabic letters of the account name become one underscore each, after the one that
    // follows "ledger"; the space and the Latin letters stay.
    EXPECT_EQ(QFileInfo(*path).fileName(), QStringLiteral("ledger________ main_2025-03-01") + stamp + QStringLiteral(".xlsx"));
    EXPECT_EQ(book.merges(), QStringList({"A1:F1", "A2:F2", "A3:F3"}));
    // Only the file name is changed; the cell keeps the account name as given.
    EXPECT_EQ(book.text("A2"), QStringLiteral("Account: الصندوق main"));
    // The balance brought forward opens the statement, dated the day before the period.
    EXPECT_EQ(book.text("A6"), QStringLiteral("2025-02-28"));
    EXPECT_EQ(book.text("B6"), QStringLiteral("Opening Balance"));
    EXPECT_EQ(book.number("E6"), -50);
    EXPECT_EQ(book.text("C7"), QStringLiteral("R-1"));
    EXPECT_EQ(book.text("C8"), QStringLiteral("INV-7"));
    EXPECT_EQ(book.text("C9"), QStringLiteral("-"));
    EXPECT_EQ(book.text("A9"), QStringLiteral("-"));
    EXPECT_EQ(book.text("D9"), QStringLiteral("cash in"));
    EXPECT_EQ(book.text("A10"), QStringLiteral("Total"));
    EXPECT_EQ(book.number("E10"), 250);
}

TEST_F(WorkbookTest, AgingOwnerEquityAndCashFlow)
{
    AgingRow row;
    row.name = QStringLiteral("Acme");
    row.current = 0.1;
    row.totalDue = 0.3;
    // The copy keeps the total due of 0.3 and changes only the current amount, so the total row
    // has to hold 0.1 + 0.2 = 0.3 and 0.3 + 0.3 = 0.6, both compared exactly after rounding.
    AgingRow other = row;
    other.current = 0.2;
    // "ap" selects the supplier wording for the sheet name and title, and also goes into the file
    // name.
    const auto agingPath = excel.exportAgingReport(QStringLiteral("ap"), {row, other});
    test::XlsxWorkbook aging = read(agingPath);
    EXPECT_EQ(QFileInfo(*agingPath).fileName(), QStringLiteral("aging_report_ap_") + stamp + QStringLiteral(".xlsx"));
    EXPECT_EQ(aging.sheetName(), QStringLiteral("Aging Report - Suppliers"));
    EXPECT_EQ(aging.text("A1"), QStringLiteral("Supplier Aging Report"));
    EXPECT_EQ(aging.number("B6"), 0.3);
    EXPECT_EQ(aging.number("G6"), 0.6);

    // The statement runs 0 + 10000 - 500 = 9500 before the withdrawals, a figure the data does not
    // hold and the export has to work out. Taking off 2000 leaves the 7500 given as the ending
    // balance.
    const kit::Json equity = {{"beginning_balance", 0.0}, {"owner_contributions", 10000.0}, {"net_income", -500.0}, {"owner_withdrawals", 2000.0},
                              {"ending_balance", 7500.0}};
    test::XlsxWorkbook owner = read(excel.exportOwnerEquity(equity, QDate(2025, 1, 1), QDate(2025, 1, 31)));
    EXPECT_EQ(owner.text("A2"), QStringLiteral("For the period ending 2025-01-31"));
    EXPECT_EQ(owner.number("B9"), 9500);
    EXPECT_EQ(owner.number("B13"), 7500);
    EXPECT_FALSE(owner.has("A5"));

    // Lines with an amount of 0 are left out, whether written as 0.0 or as the integer 0. The
    // first line under the operating heading is therefore "custom", and the investing heading is
    // followed directly by its total.
    const kit::Json flow = {{"operating_activities", {{{"name", "net_income"}, {"amount", 0.0}}, {{"name", "custom"}, {"amount", 5.0}}}},
                            {"total_operating", 5.0},
                            {"investing_activities", {{{"name", "change_in_fixed_assets"}, {"amount", 0}}}},
                            {"total_investing", 0.0},
                            {"net_change_in_cash", 5.0},
                            {"beginning_cash_balance", 10.0},
                            {"ending_cash_balance", 15.0}};
    test::XlsxWorkbook cash = read(excel.exportCashFlow(flow, QDate(2025, 1, 1), QDate(2025, 1, 31)));
    EXPECT_EQ(cash.text("A4"), QStringLiteral("Cash Flow from Operating Activities"));
    EXPECT_EQ(cash.style("A4").fontSize, 12);
    EXPECT_EQ(cash.text("A5"), QStringLiteral("custom"));
    EXPECT_EQ(cash.text("A6"), QStringLiteral("Total Cash Flow from Operating Activities"));
    EXPECT_EQ(cash.text("A8"), QStringLiteral("Cash Flow from Investing Activities"));
    EXPECT_EQ(cash.text("A9"), QStringLiteral("Total Cash Flow from Investing Activities"));
    // The data has no financing entries at all, yet the section still gets its heading and a total
    // of 0.
    EXPECT_EQ(cash.text("A11"), QStringLiteral("Cash Flow from Financing Activities"));
    EXPECT_EQ(cash.number("B12"), 0);
    EXPECT_EQ(cash.text("A14"), QStringLiteral("Net Change in Cash"));
    EXPECT_EQ(cash.number("B16"), 15);
    // A total given as text is refused as in the invoice: no path comes back.
    EXPECT_EQ(excel.exportCashFlow({{"total_operating", "5"}}, QDate(2025, 1, 1), QDate(2025, 1, 31)), std::nullopt);
}

TEST_F(WorkbookTest, NamesAWorkbookAccepts)
{
    EXPECT_EQ(ExcelExportService::safeFileName(QStringLiteral("INV/1:2 a_b")), QStringLiteral("INV_1_2 a_b"));
    // Both dots and the slash are replaced one for one, so the name cannot point to another
    // folder.
    EXPECT_EQ(ExcelExportService::safeFileName(QStringLiteral("../x")), QStringLiteral("___x"));
    // Square brackets, colon, asterisk, question mark and both slashes are not allowed in an Excel
    // sheet name; each becomes one underscore, so "]:" gives two.
    EXPECT_EQ(ExcelExportService::safeSheetName(QStringLiteral("a[b]:c*d?e/f\\g")), QStringLiteral("a_b__c_d_e_f_g"));
    // Excel allows at most 31 characters in a sheet name, so 40 are cut to that.
    EXPECT_EQ(ExcelExportService::safeSheetName(QString(40, QLatin1Char('x'))).size(), 31);
    // The same name twice replaces the first file.
    const kit::Json invoice = {{"invoiceNumber", "A1"}};
    // The invoice number alone makes the name, without a time stamp, so both exports write to the
    // same path.
    const auto first = excel.exportInvoice(invoice);
    const auto second = excel.exportInvoice(invoice);
    EXPECT_EQ(first, second);
    EXPECT_EQ(QDir(env.dir() + QStringLiteral("/docs")).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

} // namespace
