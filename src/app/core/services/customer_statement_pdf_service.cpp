/*
 * Builds a contact's statement, from amounts in several currencies to a finished PDF. The
 * conversion functions stand apart from the drawing: the caller passes rows and a final balance
 * already in one currency. From these the table sorts the rows, works out running balances and
 * turns everything into texts; painting wraps each line of the table in a block, lets the layout
 * code spread the blocks over pages, and draws header and footer around them. Heights are computed
 * before anything is drawn, so the height functions and the paint functions must change together.
 */
#include "app/core/services/customer_statement_pdf_service.h"

#include "app/core/functions/ledger_dates.h"
#include "app/core/functions/number_format.h"
#include "app/core/localization/my_translation.h"
#include "app/core/services/pdf_layout.h"
#include "kit/clock.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <stdexcept>

using pdf_layout::Block;
using pdf_layout::font;

namespace {

// Text placed where it is asked whatever the page's direction: left means left.
void drawText(QPainter &p, const QRectF &rect, const QString &text, double size, Qt::Alignment align, const QColor &color = Qt::black,
              bool bold = false)
{
    pdf_layout::drawText(p, rect, text, size, align | Qt::AlignAbsolute, color, bold);
}

constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
constexpr double kMargin = 20;
const QColor kBlueGrey(0x37, 0x47, 0x4F);
const QColor kLightGrey(0xE0, 0xE0, 0xE0);
const QColor kLineGrey(0x9E, 0x9E, 0x9E);
const QString kLogo = QStringLiteral(":/qt/qml/Qalvorin/assets/images/appLogo.png");

// The table's column widths, first (left) to last.
constexpr double kColumns[] = {1.2, 1, 1, 3, 1};
// The sum of kColumns, to be kept in step with it, or the cells no longer fill the row. On a row
// 555.28 points wide (the page less two margins) the details column gets 555.28 * 3 / 7.2, about
// 231 points.
constexpr double kColumnsTotal = 7.2;
// Indexed by column like kColumns, so both need the same number of entries.
const Qt::Alignment kColumnAlign[] = {Qt::AlignLeft, Qt::AlignLeft, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter};
// The balance bar's parts, first to last in the page's direction.
constexpr double kBarParts[] = {1, 3, 1, 1, 1};
// The sum of kBarParts; the two change together.
constexpr double kBarTotal = 7;

constexpr double kCellPadding = 4;

bool isDebt(const StatementRow &row) { return row.type == QLatin1String("debt"); }

// The rows in the order they happened (by date and time, then by id), so that the running
// balance of each row is the balance after it; rows without a readable date come first.
QList<StatementRow> oldestFirst(QList<StatementRow> rows)
{
    const auto key = [](const StatementRow &row) {
        const QDateTime when = ledger_dates::parse(row.transactionDate);
        // Tuples compare from the first part on and false sorts before true: an unreadable date
        // gives (false, 0, id) and comes before every (true, ms, id), even one before 1970 whose
        // milliseconds are negative. Rows of the same moment fall back to the id.
        return std::make_tuple(when.isValid(), when.isValid() ? when.toMSecsSinceEpoch() : 0, row.id);
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const StatementRow &a, const StatementRow &b) { return key(a) < key(b); });
    return rows;
}

// The rate of `code` when there is a usable one.
std::optional<double> rateOf(const QMap<QString, double> &rates, const QString &code)
{
    // The amounts are divided by the result, so a rate of 0, an infinite one or a NaN counts as no
    // rate at all.
    const auto it = rates.constFind(code);
    if (it == rates.constEnd() || *it == 0 || !std::isfinite(*it))
        return std::nullopt;
    return *it;
}

// The cells of one row of five, columns left to right.
QList<QRectF> cells(const QRectF &row)
{
    QList<QRectF> out;
    // Each cell starts where the one before it ended, so neighbours share an edge and one vertical
    // line serves both.
    double x = row.left();
    for (double w : kColumns) {
        const double width = row.width() * w / kColumnsTotal;
        out << QRectF(x, row.top(), width, row.height());
        x += width;
    }
    return out;
}

// A row of the table: its top line and every vertical line (the table has no bottom line).
Block tableRow(const QStringList &texts, double size, bool bold, const QColor &fill, const QColor &ink, bool titles)
{
    // The height is that of a single line whatever the texts are: long ones are cut when drawn,
    // never wrapped, so the height function can ignore the width it is given.
    const double height = pdf_layout::textHeight(size) + 2 * kCellPadding;
    // A block is a height function and a paint function. Both run after this function has
    // returned, so they capture copies of the texts and colours.
    return {[height](double) { return height; },
            [=](QPainter &p, const QRectF &r) {
                // A default QColor is invalid; ordinary rows pass one to stay without a
                // background.
                if (fill.isValid())
                    p.fillRect(r, fill);
                const QList<QRectF> boxes = cells(r);
                p.setFont(font(size, bold));
                p.setPen(ink);
                // Measured with the font just set on the painter, so that the shortened text
                // really fits the cell when drawn. Setting the font later would cut at the wrong
                // place.
                const QFontMetricsF metrics(p.font());
                for (int c = 0; c < boxes.size(); ++c) {
                    const QRectF inner = boxes.at(c).adjusted(kCellPadding, 0, -kCellPadding, 0);
                    // value() gives an empty text for a column that `texts` does not reach, where
                    // at() would be out of range.
                    const QString shown = metrics.elidedText(texts.value(c), Qt::ElideRight, inner.width());
                    p.drawText(inner, int((titles ? Qt::AlignHCenter : kColumnAlign[c]) | Qt::AlignVCenter | Qt::AlignAbsolute), shown);
                }
                // The lines come after the background, which would otherwise cover them, and need
                // their own pen because the texts used the ink colour.
                p.setPen(QPen(kLineGrey, 0.5));
                p.drawLine(r.topLeft(), r.topRight());
                p.drawLine(r.topLeft(), r.bottomLeft());
                for (const QRectF &box : boxes)
                    p.drawLine(box.topRight(), box.bottomRight());
            }};
}

// Parts of `r` in the page's direction: the first part at the right on a right-to-left page.
QList<QRectF> parts(const QRectF &r, const double *weights, int count, double total, bool rightToLeft)
{
    // Example with the balance bar's weights on a width of 700 from x = 0: part 1 has offset 100
    // and width 300, so it spans 100 to 400 left to right, and 700 - 100 - 300 = 300 to 600 right
    // to left.
    QList<QRectF> out;
    double offset = 0;
    for (int i = 0; i < count; ++i) {
        const double width = r.width() * weights[i] / total;
        const double x = rightToLeft ? r.right() - offset - width : r.left() + offset;
        out << QRectF(x, r.top(), width, r.height());
        offset += width;
    }
    return out;
}

// Only two of the five parts carry text, part 1 the label and part 3 the amount; the others are
// spacing. The label keeps to the right of its part in both directions, while the parts themselves
// change sides.
Block balanceBar(const QString &label, const QString &amount, bool rightToLeft)
{
    const double height = pdf_layout::textHeight(9) + 2 * kCellPadding;
    return {[height](double) { return height; },
            [=](QPainter &p, const QRectF &r) {
                p.fillRect(r, kLightGrey);
                p.setPen(QPen(kLineGrey, 0.5));
                p.drawRect(r);
                const QList<QRectF> boxes = parts(r, kBarParts, 5, kBarTotal, rightToLeft);
                drawText(p, boxes.at(1).adjusted(kCellPadding, 0, -kCellPadding, 0), label, 9, Qt::AlignRight, Qt::black, true);
                drawText(p, boxes.at(3), amount, 9, Qt::AlignHCenter, Qt::black, true);
            }};
}

double headerHeight()
{
    // Mirrors paintHeader: 80 for the logo band, 6 for the strip with the rule in its middle (at
    // 83), one line of size 10 text, then 12 of space before the body. Changing one without the
    // other makes the header overlap the table or leaves a gap.
    return 80 + 6 + pdf_layout::textHeight(10) + 12;
}

// The logo, the title and the currency; a rule; name, phone and today's date.
void paintHeader(QPainter &p, const QRectF &r, const StatementDocument &doc, const QImage &logo)
{
    const bool rtl = doc.rightToLeft;
    const QRectF logoBox = rtl ? QRectF(r.right() - 80, r.top(), 80, 80) : QRectF(r.left(), r.top(), 80, 80);
    // Scaled to fit and then centred in its box: an image of 400 x 200 becomes 80 x 40, with 20
    // points free above and below.
    const QSizeF fitted = QSizeF(logo.size()).scaled(80, 80, Qt::KeepAspectRatio);
    p.drawImage(QRectF(logoBox.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), logo);
    const QString code = doc.currency;
    const double codeWidth = QFontMetricsF(font(16, true)).horizontalAdvance(code) + 4;
    const QRectF codeBox = rtl ? QRectF(r.left(), r.top(), codeWidth, 80) : QRectF(r.right() - codeWidth, r.top(), codeWidth, 80);
    // The title takes what the logo and the currency code leave between them, so the code is
    // measured first. It is centred in that space, not on the page.
    const QRectF titleBox = rtl ? QRectF(codeBox.right(), r.top(), logoBox.left() - codeBox.right(), 80)
                                : QRectF(logoBox.right(), r.top(), codeBox.left() - logoBox.right(), 80);
    drawText(p, titleBox, MyTranslation::tr(QStringLiteral("customer_statement")), 18, Qt::AlignHCenter, Qt::black, true);
    drawText(p, codeBox, code, 16, Qt::AlignHCenter, kBlueGrey, true);
    const double ruleY = r.top() + 83;
    p.setPen(QPen(Qt::black, 0.5));
    p.drawLine(QPointF(r.left(), ruleY), QPointF(r.right(), ruleY));
    // The three texts share this one rectangle and are kept apart only by their alignment. Name
    // and date change sides with the page's direction; the phone stays in the middle.
    const QRectF info(r.left(), ruleY + 3, r.width(), pdf_layout::textHeight(10));
    const QString name = MyTranslation::tr(QStringLiteral("name")) + QStringLiteral(": ") + doc.contactName;
    // The number isolated left to right, so that a right-to-left line keeps its "+" in front.
    const QString phone = MyTranslation::tr(QStringLiteral("phone")) + QStringLiteral(": ") + QChar(0x2066) + doc.contactPhone + QChar(0x2069);
    const QString today = kit::Clock::instance().now().date().toString(QStringLiteral("yyyy/MM/dd"));
    drawText(p, info, name, 10, rtl ? Qt::AlignRight : Qt::AlignLeft);
    drawText(p, info, phone, 10, Qt::AlignHCenter);
    drawText(p, info, today, 10, rtl ? Qt::AlignLeft : Qt::AlignRight);
}

double footerHeight()
{
    // One line of text and the 6 points that paintFooter leaves above it.
    return pdf_layout::textHeight(9) + 6;
}

// The page number, "n / count", centred.
void paintFooter(QPainter &p, const QRectF &r, int page, int count)
{
    // `page` counts from 0, the printed number from 1.
    drawText(p, r.adjusted(0, 6, 0, 0), QStringLiteral("%1 / %2").arg(page + 1).arg(count), 9, Qt::AlignHCenter, kLineGrey);
}

QString documentsFolder(const QString &directory)
{
    return directory.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) : directory;
}

} // namespace

ConvertedStatement convertStatement(const QList<QPair<QString, double>> &balances, const QList<StatementRow> &transactions,
                                    const QString &target, const QMap<QString, double> &rates)
{
    ConvertedStatement out;
    // Amounts in the target are added as they are, so `rates` needs no entry for the target
    // itself. With a rate of 4, a balance of 100 in another currency adds 25.
    for (const auto &[code, amount] : balances) {
        if (code == target)
            out.finalBalance += amount;
        else if (const auto rate = rateOf(rates, code))
            out.finalBalance += amount / *rate;
    }
    out.transactions.reserve(transactions.size());
    for (const StatementRow &row : transactions) {
        StatementRow converted = row;
        if (row.currency != target) {
            const auto rate = rateOf(rates, row.currency);
            // A transaction that cannot be converted stays in the list with an amount of 0, so the
            // statement still shows that it happened.
            converted.amount = rate ? row.amount / *rate : 0.0;
        }
        converted.currency = target;
        out.transactions << std::move(converted);
    }
    return out;
}

bool needsRates(const QList<QPair<QString, double>> &balances, const QList<StatementRow> &transactions, const QString &target)
{
    // Both lists are searched because a foreign balance of 0 can stand for transactions that
    // cancelled each other out, and those rows still need a rate.
    const auto foreign = [&target](const QString &code, double amount) { return code != target && amount != 0; };
    return std::any_of(balances.cbegin(), balances.cend(), [&](const auto &balance) { return foreign(balance.first, balance.second); })
        || std::any_of(transactions.cbegin(), transactions.cend(), [&](const StatementRow &row) { return foreign(row.currency, row.amount); });
}

StatementFigures statementFigures(const QList<StatementRow> &rows, double finalBalance)
{
    StatementFigures figures;
    for (const StatementRow &row : rows)
        if (isDebt(row))
            figures.totalDebt += row.amount;
        else if (row.type == QLatin1String("credit"))
            figures.totalCredit += row.amount;
    // Worked back from the final balance, which may include more than the listed rows. With a
    // final balance of 70, a debt of 100 and a credit of 50, the opening is 70 - (100 - 50) = 20
    // and the running balances are 120 and 70. When every row is a debt or a credit, the last one
    // equals the final balance, up to rounding.
    figures.opening = finalBalance - (figures.totalDebt - figures.totalCredit);
    figures.running.reserve(rows.size());
    double balance = figures.opening;
    for (const StatementRow &row : rows) {
        balance += isDebt(row) ? row.amount : -row.amount;
        figures.running << balance;
    }
    return figures;
}

QString statementDate(const QString &value)
{
    const QDate day = ledger_dates::parseDay(value);
    // Padded with zeros to four, two and two digits, so that the dates in the column have one
    // form: month 3 prints as "03".
    if (day.isValid())
        return QStringLiteral("%1/%2/%3").arg(day.year(), 4, 10, QLatin1Char('0')).arg(day.month(), 2, 10, QLatin1Char('0')).arg(day.day(), 2, 10, QLatin1Char('0'));
    const qsizetype t = value.indexOf(QLatin1Char('T'));
    return t < 0 ? value : value.left(t);
}

StatementTable statementTable(const QList<StatementRow> &listed, double finalBalance)
{
    // Sorted before the figures are computed: a running balance belongs to a row by its index, so
    // both must use this same order.
    const QList<StatementRow> rows = oldestFirst(listed);
    const StatementFigures figures = statementFigures(rows, finalBalance);
    StatementTable table;
    // Stands in the order of kColumns, from the left edge of the page. The rows and the totals
    // below fill their cells in the same order.
    table.titles = {QStringLiteral("الرصيد"), QStringLiteral("عليه"), QStringLiteral("له"), QStringLiteral("التفاصيل"), QStringLiteral("التاريخ")};
    table.rows.reserve(rows.size());
    const QString newDebt = MyTranslation::tr(QStringLiteral("new_debt"));
    const QString settled = MyTranslation::tr(QStringLiteral("payment_settled"));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const StatementRow &row = rows.at(i);
        const bool debt = isDebt(row);
        const QString amount = numbers::fixed2(row.amount);
        // Only absent notes get the standard text; notes that are present but empty stay empty.
        const QString details = row.notes ? *row.notes : (debt ? newDebt : settled);
        // The amount goes into the second cell for a debt and into the third for a credit; the
        // other one stays blank.
        table.rows << QStringList{numbers::fixed2(figures.running.at(i)), debt ? amount : QString(),
                                  row.type == QLatin1String("credit") ? amount : QString(), details, statementDate(row.transactionDate)};
    }
    table.totals = {QString(), numbers::fixed2(figures.totalDebt), numbers::fixed2(figures.totalCredit), QStringLiteral("إجمالي العمليات"),
                    QString()};
    // The label carries the sign, so the amount is printed without a minus: a balance of -35 shows
    // 35 under the label for the contact's favour.
    if (finalBalance > 0) {
        table.balanceLabel = QStringLiteral("إجمالي عليه");
        table.balanceAmount = numbers::fixed2(finalBalance);
    } else if (finalBalance < 0) {
        table.balanceLabel = QStringLiteral("إجمالي له");
        table.balanceAmount = numbers::fixed2(-finalBalance);
    } else {
        table.balanceLabel = QStringLiteral("رصيد صفر");
        table.balanceAmount = QStringLiteral("0.00");
    }
    return table;
}

QSizeF CustomerStatementPdfService::pageSizePoints()
{
    return {kA4Width, kA4Height};
}

QString CustomerStatementPdfService::filePath(const QString &currency, const QString &directory)
{
    // The code becomes part of a file name: only letters, digits, "_" and "-" may.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z0-9_-]{1,16}$"));
    // Checked before any path is built: an empty code, or one with a slash or a dot, throws and so
    // cannot lead out of the folder.
    if (!safe.match(currency).hasMatch())
        throw std::runtime_error("the currency code cannot name a file");
    return QDir(documentsFolder(directory)).absoluteFilePath(QStringLiteral("statement_") + currency + QStringLiteral(".pdf"));
}

void CustomerStatementPdfService::paint(QPagedPaintDevice *device, const StatementDocument &document)
{
    // Loaded before the painter is opened, so a missing logo throws with nothing drawn on the
    // device.
    const QImage logo(kLogo);
    if (logo.isNull())
        throw std::runtime_error("the logo asset is missing");
    const StatementTable table = statementTable(document.rows, document.finalBalance);
    QList<Block> blocks;
    // The 4 are the titles, the totals, the balance bar and the gap.
    blocks.reserve(table.rows.size() + 4);
    blocks << tableRow(table.titles, 10, true, kBlueGrey, Qt::white, true);
    for (const QStringList &row : table.rows)
        blocks << tableRow(row, 9, false, QColor(), Qt::black, false);
    blocks << tableRow(table.totals, 9, true, kLightGrey, Qt::black, false);
    blocks << balanceBar(table.balanceLabel, table.balanceAmount, document.rightToLeft);
    blocks << pdf_layout::gap(10);

    const QSizeF page = pageSizePoints();
    const double width = page.width() - 2 * kMargin;
    const double top = kMargin + headerHeight();
    // Header and footer are repeated on every page, so their heights are taken from the body of
    // each page, not just the first.
    const double bodyHeight = page.height() - 2 * kMargin - headerHeight() - footerHeight();
    int pageCount = 1;
    // Pagination comes before any drawing because the first footer already prints the total number
    // of pages.
    const QList<pdf_layout::Placed> placed = pdf_layout::paginate(blocks, kMargin, top, width, bodyHeight, &pageCount);

    QPainter painter(device);
    pdf_layout::preparePainter(painter, device, document.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    const QRectF headerBox(kMargin, kMargin, width, headerHeight());
    const QRectF footerBox(kMargin, page.height() - kMargin - footerHeight(), width, footerHeight());
    int current = 0;
    paintHeader(painter, headerBox, document, logo);
    for (const pdf_layout::Placed &p : placed) {
        // Leaving a page draws its footer, starts the next one and draws that header. It is a loop
        // so that a block placed more than one page ahead still leaves complete pages behind it.
        // The blocks must come in page order, since the device cannot go back.
        while (current < p.page) {
            paintFooter(painter, footerBox, current, pageCount);
            device->newPage();
            ++current;
            paintHeader(painter, headerBox, document, logo);
        }
        p.block->paint(painter, p.rect);
    }
    // The loop draws a footer only on leaving a page, so the last page, or the only one, gets its
    // footer here.
    paintFooter(painter, footerBox, current, pageCount);
}

QString CustomerStatementPdfService::generateSingleCurrency(QString contactName, QString contactPhone, QString currency,
                                                            QList<StatementRow> rows, double finalBalance, QString directory)
{
    const QString path = filePath(currency, directory);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        throw std::runtime_error("the documents directory cannot be made");
    // Without an installed translation the page runs right to left.
    const bool rightToLeft = MyTranslation::installed() ? MyTranslation::installed()->rightToLeft() : true;
    const StatementDocument document{std::move(contactName), std::move(contactPhone), currency, std::move(rows), finalBalance, rightToLeft};
    // QSaveFile writes to a temporary file and replaces the target only on commit. If painting
    // throws, the destructor drops the temporary file and an earlier statement stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("the statement file cannot be written");
    {
        // The writer lives in its own scope so that it is finished with the file before the commit
        // below.
        QPdfWriter writer(&file);
        // At 72 dots per inch one device unit is one point, the unit of the page size and the
        // margins used in painting.
        writer.setResolution(72);
        writer.setTitle(MyTranslation::tr(QStringLiteral("customer_statement")));
        // No margins here, because paint() keeps its own margin of kMargin inside the full page.
        writer.setPageLayout(QPageLayout(QPageSize(pageSizePoints(), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        paint(&writer, document);
    }
    // Also fails when an earlier write went wrong, such as on a full disk, so errors during
    // painting surface here.
    if (!file.commit())
        throw std::runtime_error("the statement file cannot be written");
    return path;
}
