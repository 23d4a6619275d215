/*
 * Turns invoices and report data into one-sheet .xlsx files. Each export method hands
 * exportWorkbook() a layout lambda that fills a SheetModel by row and column, counted from 1, and
 * sets the file name and the column count. exportWorkbook() then picks the folder, has
 * writeWorkbook() pass the model to libxlsxwriter under a temporary name, and renames the result
 * over the target. Errors travel as exceptions to the one handler in exportWorkbook(), which logs
 * them and returns nullopt. The layout finishes before the disk is touched, so input of the wrong
 * kind leaves no file behind.
 */
#include "app/core/services/excel_export_service.h"

#include "app/core/functions/user_feedback.h"
#include "app/core/services/export_values.h"
#include "app/core/services/workbook/sheet_model.h"
#include "kit/clock.h"
#include "kit/log.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cstdio>
#include <map>
#include <stdexcept>
#include <tuple>
#include <xlsxwriter.h>

using workbook::CellStyle;
using workbook::SheetModel;

namespace {

Q_LOGGING_CATEGORY(lcExcel, "qalvorin.exports.excel")

// A label: the translation of `key` in the current language (both tables hold every label).
QString label(const char *key) { return feedback::translate(QString::fromLatin1(key)); }

QString day(QDate date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }
// Milliseconds since the epoch. Added to a file name, they keep a later export of the same report
// from replacing the earlier file.
QString stamp() { return QString::number(kit::Clock::instance().now().toMSecsSinceEpoch()); }
// The Arabic words are fixed here and do not go through label(), so this line stays the same
// whatever the current language is.
QString periodLine(QDate start, QDate end) { return QStringLiteral("من ") + day(start) + QStringLiteral(" إلى ") + day(end); }

using export_values::wrongKind;
QString textOf(const kit::Json &map, const char *key, const QString &absent = {}) { return export_values::text(map, key, absent); }
// A number stored as text, such as "12.5", is not converted: it throws and so ends the whole
// export.
double numberOf(const kit::Json &map, const char *key, double absent = 0) { return export_values::number(map, key, absent); }
// Returns a reference into `map`, or to a shared empty array, so the map must outlive any loop
// over the result.
const kit::Json &listOf(const kit::Json &map, const char *key) { return export_values::list(map, key); }

// The formats of one workbook: the four styles and their bold or sized variants, each made
// once when first used.
class Formats
{
public:
    explicit Formats(lxw_workbook *book) : m_book(book) {}

    // The key holds each cell property that the code below reads. A new property that changes the
    // look must join the tuple, or two different cells would share whichever format was made
    // first. A bold and a regular text cell, for example, give two keys and so two formats.
    lxw_format *of(const workbook::Cell &cell)
    {
        const auto key = std::make_tuple(int(cell.style), cell.bold, cell.fontSize, cell.centred);
        if (const auto it = m_formats.find(key); it != m_formats.end())
            return it->second;
        lxw_format *f = workbook_add_format(m_book);
        switch (cell.style) {
        case CellStyle::header:
            format_set_bg_color(f, 0x4472C4);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bold(f);
            format_set_font_color(f, 0xFFFFFF);
            format_set_align(f, LXW_ALIGN_CENTER);
            // libxlsxwriter keeps horizontal and vertical alignment as separate settings, so this
            // call adds to the one before it instead of replacing it.
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            border(f, 0x000000);
            break;
        case CellStyle::text:
            format_set_align(f, LXW_ALIGN_RIGHT);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            border(f, 0xCCCCCC);
            break;
        case CellStyle::number:
            format_set_align(f, LXW_ALIGN_RIGHT);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            // Affects the display only: 1234.5 shows as 1,234.50 under English settings, while the
            // cell keeps its full value for formulas.
            format_set_num_format(f, "#,##0.00");
            border(f, 0xCCCCCC);
            break;
        case CellStyle::total:
            format_set_bg_color(f, 0xE7E6E6);
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bold(f);
            format_set_align(f, LXW_ALIGN_RIGHT);
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            format_set_num_format(f, "#,##0.00");
            border(f, 0x000000);
            break;
        // No border, fill or alignment of its own; only the three checks after the switch can
        // shape such a cell.
        case CellStyle::plain:
            break;
        }
        // These checks run after the switch because they refine the style's base.
        if (cell.bold)
            format_set_bold(f);
        // Size 0 means that no size was asked for, and the library's default stays.
        if (cell.fontSize > 0)
            format_set_font_size(f, cell.fontSize);
        // Replaces the right alignment that the text, number and total styles set above, so it has
        // to come after them.
        if (cell.centred)
            format_set_align(f, LXW_ALIGN_CENTER);
        m_formats.emplace(key, f);
        return f;
    }

private:
    static void border(lxw_format *f, lxw_color_t colour)
    {
        format_set_border(f, LXW_BORDER_THIN);
        format_set_border_color(f, colour);
    }

    lxw_workbook *m_book;
    // The formats belong to the workbook, which frees them when it is closed; these pointers must
    // not be used after that.
    std::map<std::tuple<int, bool, int, bool>, lxw_format *> m_formats;
};

// Turns a libxlsxwriter error code into an exception, with `what` naming the step that failed, so
// that no write error passes unnoticed.
void check(lxw_error error, const char *what)
{
    if (error != LXW_NO_ERROR)
        throw std::runtime_error(std::string(what) + ": " + lxw_strerror(error));
}

// Writes the sheet in row order in constant-memory mode to `path`.
void writeWorkbook(const SheetModel &sheet, int columns, const QString &path)
{
    // The library takes a narrow path, so the name is encoded the way the file system expects it;
    // the byte array must stay alive while its data is in use.
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook_options options{};
    // In this mode the library holds just the current row in memory and flushes it once a later
    // row begins. A row cannot be returned to, so the rows must come in ascending order.
    options.constant_memory = LXW_TRUE;
    lxw_workbook *book = workbook_new_opt(file.constData(), &options);
    if (!book)
        throw std::runtime_error("the workbook could not be created");
    const QByteArray name = ExcelExportService::safeSheetName(sheet.name()).toUtf8();
    lxw_worksheet *ws = workbook_add_worksheet(book, name.constData());
    if (!ws) {
        // Closing also frees the workbook, so `book` must not be touched after this call.
        workbook_close(book);
        throw std::runtime_error("the sheet could not be added");
    }
    Formats formats(book);
    // The widths are indexed below without a bounds check, so there must be at least `columns` of
    // them.
    const std::vector<double> widths = sheet.fittedWidths(columns);
    for (int c = 0; c < columns; ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), widths[std::size_t(c)], nullptr);
    for (const auto &[row, cells] : sheet.rows()) {
        // The model counts rows and columns from 1 and the library from 0: row 1, column 6 of the
        // model is written at 0, 5.
        const auto r = lxw_row_t(row - 1);
        const std::optional<int> mergeEnd = sheet.mergeEnd(row);
        for (const auto &[column, cell] : cells) {
            const auto c = lxw_col_t(column - 1);
            lxw_format *format = formats.of(cell);
            // The cell in column 1 carries the text of the whole merged range; a merge end of 6
            // covers library columns 0 to 5. The value is read with std::get, so a merged cell
            // must hold text: a number there would throw and end the export.
            if (mergeEnd && column == 1) {
                const QByteArray text = std::get<QString>(cell.value).toUtf8();
                check(worksheet_merge_range(ws, r, 0, r, lxw_col_t(*mergeEnd - 1), text.constData(), format), "merge");
            } else if (const QString *text = std::get_if<QString>(&cell.value)) {
                const QByteArray utf8 = text->toUtf8();
                check(worksheet_write_string(ws, r, c, utf8.constData(), format), "write");
            } else if (const double *number = std::get_if<double>(&cell.value)) {
                check(worksheet_write_number(ws, r, c, *number, format), "write");
            } else {
                // A cell with neither text nor number is still written, because a blank cell keeps
                // its format and with it the border and fill.
                check(worksheet_write_blank(ws, r, c, format), "write");
            }
        }
    }
    // The library assembles and writes the .xlsx only on closing, so a full disk, for example,
    // shows up here. Without this check a broken file would be renamed over the target.
    check(workbook_close(book), "close");
}

} // namespace

QString ExcelExportService::safeFileName(const QString &text)
{
    QString out = text;
    for (QChar &ch : out) {
        const char16_t u = ch.unicode();
        const bool ascii = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_';
        // Works on single UTF-16 units: "INV-7/2" becomes "INV_7_2", an Arabic letter becomes one
        // underscore, and a character stored as a surrogate pair becomes two.
        if (!ascii && !ch.isSpace())
            ch = QLatin1Char('_');
    }
    return out;
}

QString ExcelExportService::safeSheetName(const QString &text)
{
    QString out = text;
    for (QChar &ch : out)
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = QLatin1Char('_');
    // The cut comes before the apostrophe check because it can itself leave an apostrophe as the
    // last character.
    out = out.left(31);
    // Excel refuses a sheet name that begins or ends with an apostrophe. Once one is found at
    // either end, the inner ones are replaced too: "'a'b" becomes "_a_b".
    if (out.startsWith(QLatin1Char('\'')) || out.endsWith(QLatin1Char('\'')))
        out.replace(QLatin1Char('\''), QLatin1Char('_'));
    // A workbook needs a sheet name that is not empty, so an empty text gets a fixed one.
    return out.isEmpty() ? QStringLiteral("Sheet1") : out;
}

namespace {

// The frame of every export: lay out, write next to the target and rename over it.
template <class Layout>
std::optional<QString> exportWorkbook(const QString &directory, const char *success, const char *failure, Layout layout)
{
    try {
        QString fileName;
        int columns = 0;
        // The layout fills `fileName` and `columns` through references, so neither holds a usable
        // value before this call returns.
        SheetModel sheet = layout(fileName, columns);
        QString folder = directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : directory;
        // mkpath() creates missing parent folders as well and also succeeds when the folder is
        // already there.
        if (folder.isEmpty() || !QDir().mkpath(folder))
            throw std::runtime_error("there is no documents directory");
        const QString target = QDir(folder).absoluteFilePath(fileName + QStringLiteral(".xlsx"));
        QString temporaryPath;
        {
            // Created in the target's own folder, because a rename can replace a file in one step
            // only within the same file system. Qt swaps the XXXXXX for characters that make the
            // name unique.
            QTemporaryFile temporary(QDir(folder).absoluteFilePath(QStringLiteral(".workbook-XXXXXX.xlsx")));
            // The file has to survive the end of this block, since the library opens it again by
            // its path. From here on, each failure has to remove it explicitly.
            temporary.setAutoRemove(false);
            if (!temporary.open())
                throw std::runtime_error("the workbook could not be written in " + folder.toStdString());
            temporaryPath = temporary.fileName();
        }
        try {
            writeWorkbook(sheet, columns, temporaryPath);
        } catch (...) {
            // Removes the partly written file, then passes the same exception on to the outer
            // handler, which logs it.
            QFile::remove(temporaryPath);
            throw;
        }
        // QFile::rename() would refuse a target that exists. On POSIX systems std::rename()
        // replaces it in one step, so a reader finds either the old workbook or the complete new
        // one.
        if (std::rename(QFile::encodeName(temporaryPath).constData(), QFile::encodeName(target).constData()) != 0) {
            QFile::remove(temporaryPath);
            throw std::runtime_error("the workbook could not replace " + target.toStdString());
        }
        KIT_LOG(lcExcel, QString::fromUtf8(success) + target);
        return target;
    } catch (const std::exception &error) {
        // Only exceptions derived from std::exception end here as nullopt, so layouts and their
        // helpers must throw nothing else.
        KIT_LOG(lcExcel, QString::fromUtf8(failure) + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

// The labels fill columns 1, 2, 3 and so on, so their order fixes which column each value below
// has to go to.
void header(SheetModel &sheet, int row, const QStringList &labels)
{
    for (int c = 0; c < labels.size(); ++c)
        sheet.setText(row, c + 1, labels.at(c), CellStyle::header);
}

// A debit or credit cell: the amount when above 0, else "-".
void amountOrDash(SheetModel &sheet, int row, int column, double value)
{
    // The dash is text but takes the number style, which keeps it right-aligned and bordered like
    // the amounts in its column.
    if (value > 0)
        sheet.setNumber(row, column, value, CellStyle::number);
    else
        sheet.setText(row, column, QStringLiteral("-"), CellStyle::number);
}


} // namespace

std::optional<QString> ExcelExportService::exportInvoice(const kit::Json &invoice)
{
    // Capturing by reference is sound because exportWorkbook() runs the layout before it returns
    // and does not keep it.
    return exportWorkbook(m_directory, "Invoice exported: ", "Error exporting invoice: ", [&](QString &fileName, int &columns) {
        // Refused before any key is looked up, as the lookups below expect a map.
        if (!invoice.is_object())
            throw std::runtime_error("the invoice is not a map");
        columns = 6;
        SheetModel sheet(label("invoice_sheet_name"));
        sheet.setMerged(1, 6, label("tax_invoice"), true, 18);
        sheet.setText(3, 1, label("from_label"), CellStyle::text);
        sheet.emphasise(3, 1);
        // From here on `row` is the next free row. The blocks vary in length with the data, so
        // later positions are derived from it instead of being fixed.
        int row = 4;
        // Skips empty texts without leaving a gap: `row` moves on only for a line that is written.
        auto lines = [&](const QStringList &texts) {
            for (const QString &text : texts)
                if (!text.isEmpty())
                    sheet.setText(row++, 1, text, CellStyle::text);
        };
        // Tested for emptiness before the label is put in front; otherwise the text would never be
        // empty and lines() would write a bare label.
        const QString sellerCr = textOf(invoice, "sellerCR");
        lines({textOf(invoice, "sellerName"), sellerCr.isEmpty() ? QString() : label("commercial_registration") + QStringLiteral(": ") + sellerCr,
               textOf(invoice, "sellerAddress")});
        // With a seller name and address but no registration, rows 4 and 5 are filled and `s` is
        // 6. The buyer heading then goes to row 8, after two blank rows, and the buyer's lines
        // start in row 9.
        const int s = row;
        sheet.setText(s + 2, 1, label("to_label"), CellStyle::text);
        sheet.emphasise(s + 2, 1);
        row = s + 3;
        const QString buyerId = textOf(invoice, "buyerId");
        lines({textOf(invoice, "buyerName"), buyerId.isEmpty() ? QString() : label("tax_id") + QStringLiteral(": ") + buyerId,
               textOf(invoice, "buyerAddress")});
        // Leaves two blank rows: buyer lines in rows 9 and 10 put the invoice number in row 13.
        row += 2;
        const QString number = textOf(invoice, "invoiceNumber");
        const QString name = textOf(invoice, "invoiceName");
        if (!number.isEmpty())
            sheet.setText(row++, 1, label("invoice_number") + QStringLiteral(": ") + number, CellStyle::text);
        if (!name.isEmpty())
            sheet.setText(row++, 1, label("invoice_name") + QStringLiteral(": ") + name, CellStyle::text);
        // With the number in row 13 and the name in row 14, the date takes row 15, the table
        // header row 17 and the first item row 18.
        const int d = row;
        // Only an absent or null date falls back to the current day; an empty string counts as
        // given.
        sheet.setText(d, 1, label("invoice_date") + QStringLiteral(": ") + textOf(invoice, "invoiceDate", day(kit::Clock::instance().now().date())),
                      CellStyle::text);
        header(sheet, d + 2,
               {label("item"), label("quantity"), label("unit_price"), label("discount"), label("tax"), label("subtotal")});
        row = d + 3;
        for (const kit::Json &item : listOf(invoice, "items")) {
            // One item that is not a map ends the whole export; skipping it would leave a table
            // that does not match the totals.
            if (!item.is_object())
                wrongKind("items");
            sheet.setText(row, 1, textOf(item, "name", QStringLiteral("N/A")), CellStyle::text);
            // A missing quantity counts as 1, while the missing amounts below count as 0. Nothing
            // is multiplied here: the line total is taken from the item.
            sheet.setNumber(row, 2, numberOf(item, "quantity", 1), CellStyle::number);
            sheet.setNumber(row, 3, numberOf(item, "unitPriceExTax"), CellStyle::number);
            sheet.setNumber(row, 4, numberOf(item, "unitDiscountAmount"), CellStyle::number);
            sheet.setNumber(row, 5, numberOf(item, "unitTaxAmount"), CellStyle::number);
            sheet.setNumber(row, 6, numberOf(item, "lineTotal"), CellStyle::number);
            ++row;
        }
        // `row` already points past the last item, so this leaves one blank row: items in rows 18
        // and 19 put the first total in row 21.
        row += 1;
        auto total = [&](const QString &text, double value) {
            sheet.setText(row, 5, text, CellStyle::text);
            sheet.emphasise(row, 5);
            sheet.setNumber(row, 6, value, CellStyle::number);
            ++row;
        };
        total(label("subtotal_label"), numberOf(invoice, "subtotal"));
        const double discount = numberOf(invoice, "discount");
        // Without a discount the row is left out and the rows after it move up, which is why
        // total() advances `row` itself.
        if (discount > 0)
            total(label("discount_label"), discount);
        total(label("value_added_tax_15") + QStringLiteral(":"), numberOf(invoice, "tax"));
        // Written without total(), because the grand total takes the total style in both cells and
        // a larger label.
        sheet.setText(row, 5, label("grand_total_label"), CellStyle::total);
        sheet.emphasise(row, 5, 12);
        sheet.setNumber(row, 6, numberOf(invoice, "grandTotal"), CellStyle::total);
        // A numbered invoice keeps its file name, so exporting it again replaces the earlier file:
        // "INV-12" gives invoice_INV_12.xlsx. Without a number the time stamp tells the files
        // apart.
        fileName = QStringLiteral("invoice_") + (number.isEmpty() ? stamp() : safeFileName(number));
        return sheet;
    });
}

std::optional<QString> ExcelExportService::exportTrialBalance(QDate start, const QList<TrialBalanceRow> &rows, QDate end,
                                                              const QMap<QString, double> &totals)
{
    return exportWorkbook(m_directory, "Trial balance exported: ", "Error exporting trial balance: ", [&](QString &fileName, int &columns) {
        columns = 5;
        SheetModel sheet(label("trial_balance_report"));
        sheet.setMerged(1, 5, label("trial_balance_report"), true, 16);
        sheet.setMerged(2, 5, periodLine(start, end), false, 0);
        header(sheet, 4, {label("code"), label("account_name"), label("debit"), label("credit"),
                          label("balance")});
        int row = 5;
        for (const TrialBalanceRow &account : rows) {
            // An account without a code shows dashes, so the column has no gap.
            sheet.setText(row, 1, account.code.value_or(QStringLiteral("---")), CellStyle::text);
            sheet.setText(row, 2, account.name, CellStyle::text);
            amountOrDash(sheet, row, 3, account.debit);
            amountOrDash(sheet, row, 4, account.credit);
            sheet.setNumber(row, 5, account.balance, CellStyle::number);
            ++row;
        }
        sheet.setText(row, 1, label("total"), CellStyle::total);
        sheet.setText(row, 2, QString(), CellStyle::total);
        // Both sums come from the caller and are not added up here; a missing key gives 0. The
        // balance column gets no total, only an empty cell in the same style.
        sheet.setNumber(row, 3, totals.value(QStringLiteral("debit"), 0), CellStyle::total);
        sheet.setNumber(row, 4, totals.value(QStringLiteral("credit"), 0), CellStyle::total);
        sheet.setText(row, 5, QString(), CellStyle::total);
        fileName = QStringLiteral("trial_balance_") + day(start) + QStringLiteral("_") + day(end) + stamp();
        return sheet;
    });
}

std::optional<QString> ExcelExportService::exportBalanceSheet(const QList<BalanceSheetAccount> &accounts, QDate start, QDate end)
{
    return exportWorkbook(m_directory, "Balance sheet exported: ", "Error exporting balance sheet: ", [&](QString &fileName, int &columns) {
        columns = 3;
        SheetModel sheet(label("balance_sheet_report"));
        sheet.setMerged(1, 3, label("balance_sheet_report"), true, 16);
        sheet.setMerged(2, 3, periodLine(start, end), false, 0);
        // Column B holds the account's sub-type, so it is headed as the account screens head it.
        header(sheet, 4, {label("account_name"), label("sub_account_type"), label("balance")});
        int row = 5;
        // Summed as decimals because doubles drift: 0.1 + 0.2 gives 0.30000000000000004. The
        // conversion back to double happens once, for the cell.
        kit::Decimal sum;
        for (const BalanceSheetAccount &account : accounts) {
            sheet.setText(row, 1, account.name, CellStyle::text);
            sheet.setText(row, 2, account.subType, CellStyle::text);
            sheet.setNumber(row, 3, account.balance, CellStyle::number);
            sum += exactAmount(account.balance);
            ++row;
        }
        sheet.setText(row, 1, label("total"), CellStyle::total);
        sheet.setText(row, 2, QString(), CellStyle::total);
        sheet.setNumber(row, 3, sum.toDouble(), CellStyle::total);
        fileName = QStringLiteral("balance_sheet_") + day(start) + QStringLiteral("_") + day(end) + stamp();
        return sheet;
    });
}

std::optional<QString> ExcelExportService::exportLedger(const QString &accountName, const QList<LedgerEntry> &entries, QDate start, QDate end,
                                                        double opening, double total)
{
    return exportWorkbook(m_directory, "Ledger exported: ", "Error exporting ledger: ", [&](QString &fileName, int &columns) {
        columns = 6;
        SheetModel sheet(label("ledger_report"));
        sheet.setMerged(1, 6, label("ledger_report"), true, 16);
        sheet.setMerged(2, 6, label("account_label") + QStringLiteral(": ") + accountName, true, 0);
        sheet.setMerged(3, 6, periodLine(start, end), false, 0);
        header(sheet, 5, {label("date"), label("type"), label("reference"), label("notes"), label("amount"), label("added_by")});
        // The balance brought forward, dated the day before the period, opens the statement.
        sheet.setText(6, 1, day(start.addDays(-1)), CellStyle::text);
        sheet.setText(6, 2, label("opening_balance"), CellStyle::text);
        // The opening row has no reference, note or author, so these columns get a dash; column 5
        // takes the balance itself.
        for (int c : {3, 4, 6})
            sheet.setText(6, c, QStringLiteral("-"), CellStyle::text);
        sheet.setNumber(6, 5, opening, CellStyle::number);
        // Rows 1 to 6 are fixed, so entries start in row 7, in the order the caller gives them.
        // Without entries the total takes row 7, right under the opening balance.
        int row = 7;
        for (const LedgerEntry &entry : entries) {
            sheet.setText(row, 1, entry.dateText(), CellStyle::text);
            sheet.setText(row, 2, entry.type, CellStyle::text);
            sheet.setText(row, 3, entry.shownReference().value_or(QStringLiteral("-")), CellStyle::text);
            sheet.setText(row, 4, entry.note.value_or(QStringLiteral("-")), CellStyle::text);
            sheet.setNumber(row, 5, entry.amount, CellStyle::number);
            sheet.setText(row, 6, entry.addedBy, CellStyle::text);
            ++row;
        }
        sheet.setText(row, 1, label("total"), CellStyle::total);
        // Column 5 is left out because the total goes there; the others get empty text in the
        // total style.
        for (int c : {2, 3, 4, 6})
            sheet.setText(row, c, QString(), CellStyle::total);
        sheet.setNumber(row, 5, total, CellStyle::total);
        fileName = QStringLiteral("ledger_") + safeFileName(accountName) + QStringLiteral("_") + day(start) + stamp();
        return sheet;
    });
}

std::optional<QString> ExcelExportService::exportAgingReport(const QString &agingType, const QList<AgingRow> &rows)
{
    return exportWorkbook(m_directory, "Aging report exported: ", "Error exporting aging report: ", [&](QString &fileName, int &columns) {
        columns = 7;
        // The comparison is exact: "ar" selects the customer titles, and any other value, "AR"
        // included, selects the supplier ones.
        const bool customers = agingType == QLatin1String("ar");
        SheetModel sheet(label(customers ? "aging_report_customers" : "aging_report_suppliers"));
        sheet.setMerged(1, 7, label(customers ? "aging_report_title_customers" : "aging_report_title_suppliers"), true, 16);
        header(sheet, 3, {label("customer_supplier_name"), label("current"), label("days_1_30"), label("days_31_60"), label("days_61_90"),
                          label("over_90_days"), label("total_due")});
        int row = 4;
        kit::Decimal sums[6];
        for (const AgingRow &contact : rows) {
            // The order must match the header labels from column 2 on, because both the cells and
            // the sums are placed by index: index 0 is column 2 (current) and index 5 is column 7
            // (total due).
            const double amounts[] = {contact.current, contact.days1To30, contact.days31To60, contact.days61To90, contact.over90, contact.totalDue};
            sheet.setText(row, 1, contact.name, CellStyle::text);
            for (int i = 0; i < 6; ++i) {
                sheet.setNumber(row, i + 2, amounts[i], CellStyle::number);
                // The last column is summed from each contact's own total due, not from the five
                // age columns, so the two are not reconciled here.
                sums[i] += exactAmount(amounts[i]);
            }
            ++row;
        }
        sheet.setText(row, 1, label("total"), CellStyle::total);
        for (int i = 0; i < 6; ++i)
            sheet.setNumber(row, i + 2, sums[i].toDouble(), CellStyle::total);
        fileName = QStringLiteral("aging_report_") + safeFileName(agingType) + QStringLiteral("_") + stamp();
        return sheet;
    });
}

std::optional<QString> ExcelExportService::exportOwnerEquity(const kit::Json &statement, QDate start, QDate end)
{
    return exportWorkbook(m_directory, "Owner equity exported: ", "Error exporting owner equity: ", [&](QString &fileName, int &columns) {
        if (!statement.is_object())
            throw std::runtime_error("the statement is not a map");
        columns = 2;
        SheetModel sheet(label("owner_equity_report"));
        sheet.setMerged(1, 2, label("owner_equity_report"), true, 16);
        // The heading prefers the statement's own end date and falls back to `end`; the file name
        // below uses `end` in either case.
        sheet.setMerged(2, 2, label("period_ending") + QStringLiteral(" ") + textOf(statement, "end_date", day(end)), false, 0);
        // Rows are passed as fixed numbers because the statement has a fixed shape; the numbers
        // left out (5, 8, 10 and 12) are the blank rows between its blocks.
        auto line = [&](int row, const char *key, double amount, CellStyle labelStyle, CellStyle amountStyle) {
            sheet.setText(row, 1, label(key), labelStyle);
            sheet.setNumber(row, 2, amount, amountStyle);
        };
        const double contributions = numberOf(statement, "owner_contributions");
        const double netIncome = numberOf(statement, "net_income");
        line(4, "beginning_equity_balance", numberOf(statement, "beginning_balance"), CellStyle::text, CellStyle::number);
        line(6, "owner_contributions", contributions, CellStyle::text, CellStyle::number);
        line(7, "net_income_loss", netIncome, CellStyle::text, CellStyle::number);
        // The one figure worked out here; the others are read from the statement. A loss lowers
        // it: contributions of 500 and a net income of -120 give 380.
        line(9, "total_additions", (exactAmount(contributions) + exactAmount(netIncome)).toDouble(), CellStyle::total, CellStyle::total);
        line(11, "owner_withdrawals", numberOf(statement, "owner_withdrawals"), CellStyle::text, CellStyle::number);
        line(13, "ending_equity_balance", numberOf(statement, "ending_balance"), CellStyle::total, CellStyle::total);
        fileName = QStringLiteral("owner_equity_") + day(start) + QStringLiteral("_") + day(end) + stamp();
        return sheet;
    });
}

std::optional<QString> ExcelExportService::exportCashFlow(const kit::Json &statement, QDate start, QDate end)
{
    return exportWorkbook(m_directory, "Cash flow exported: ", "Error exporting cash flow: ", [&](QString &fileName, int &columns) {
        if (!statement.is_object())
            throw std::runtime_error("the statement is not a map");
        columns = 2;
        SheetModel sheet(label("cash_flow_report"));
        sheet.setMerged(1, 2, label("cash_flow_report"), true, 16);
        sheet.setMerged(2, 2, periodLine(start, end), false, 0);
        // Arabic names for known activities, looked up by the activity's name. They do not follow
        // the current language, and a name not found here is shown as it came.
        static const std::map<std::string, const char *> known{
            {"net_income", "صافي الدخل"},
            {"change_in_accounts_receivable", "التغيير في حسابات القبض"},
            {"change_in_accounts_payable", "التغيير في حسابات الدفع"},
            {"change_in_fixed_assets", "التغيير في الأصول الثابتة"},
            {"owner_contribution", "مساهمة المالك"},
            {"owner_withdrawal", "مسحوبات المالك"},
        };
        // `heading` and `totalLabel` are translation keys, while `list` and `total` are keys of
        // the statement map.
        struct Section {
            const char *heading, *list, *totalLabel, *total;
        };
        const Section sections[] = {
            {"cash_flow_from_operating", "operating_activities", "total_operating_cash_flow", "total_operating"},
            {"cash_flow_from_investing", "investing_activities", "total_investing_cash_flow", "total_investing"},
            {"cash_flow_from_financing", "financing_activities", "total_financing_cash_flow", "total_financing"},
        };
        int row = 4;
        for (const Section &section : sections) {
            sheet.setText(row, 1, label(section.heading), CellStyle::text);
            sheet.emphasise(row, 1, 12);
            ++row;
            // An absent list counts as empty, which leaves the section with just its heading and
            // total.
            for (const kit::Json &activity : listOf(statement, section.list)) {
                if (!activity.is_object())
                    wrongKind(section.list);
                const double amount = numberOf(activity, "amount");
                // Zero amounts get no row, and neither does an activity without an amount, since
                // that reads as 0. Negative amounts are kept.
                if (amount == 0)
                    continue;
                const QString name = textOf(activity, "name");
                const auto it = known.find(kit::toStd(name));
                sheet.setText(row, 1, it != known.end() ? QString::fromUtf8(it->second) : name, CellStyle::text);
                sheet.setNumber(row, 2, amount, CellStyle::number);
                ++row;
            }
            sheet.setText(row, 1, label(section.totalLabel), CellStyle::total);
            // Taken from the statement, so the activities skipped above have no effect on it.
            sheet.setNumber(row, 2, numberOf(statement, section.total), CellStyle::total);
            // Leaves one blank row. A heading in row 4 with two activities in rows 5 and 6 puts
            // the total in row 7 and the next heading in row 9.
            row += 2;
        }
        // The last section's step has already left a blank row, so the closing three lines follow
        // on directly.
        sheet.setText(row, 1, label("net_change_in_cash"), CellStyle::total);
        sheet.setNumber(row, 2, numberOf(statement, "net_change_in_cash"), CellStyle::total);
        ++row;
        sheet.setText(row, 1, label("beginning_cash_balance"), CellStyle::text);
        sheet.setNumber(row, 2, numberOf(statement, "beginning_cash_balance"), CellStyle::number);
        ++row;
        sheet.setText(row, 1, label("ending_cash_balance"), CellStyle::total);
        sheet.setNumber(row, 2, numberOf(statement, "ending_cash_balance"), CellStyle::total);
        fileName = QStringLiteral("cash_flow_") + day(start) + QStringLiteral("_") + day(end) + stamp();
        return sheet;
    });
}
