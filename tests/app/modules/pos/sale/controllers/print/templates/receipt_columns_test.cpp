// The numbers rows of every receipt the till prints, as the renderer lays them out on each
// paper: with the longest figures a cart holds (quantities to three places with their units,
// prices to 99,999.99 and the totals they make), each row stays on one line and no figure runs
// into the one beside it ("34.500.125 kg" was the price 34.50 against the quantity 0.125 kg).
#include "app/core/printing/print_lines_support.h"
#include "app/core/printing/renderers/raster_receipt_renderer.h"
#include "app/core/printing/templates/cashier_receipt_template.h"
#include "app/core/printing/utils/print_format.h"
#include "app/modules/pos/sale/controllers/print/templates/high_fidelity_receipt_template.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

struct Item {
    double quantity;
    const char *unit;
    double price;  // with tax
};

const Item kItems[] = {
    {0.125, "", 34.5},        {0.125, "kg", 34.5},    {0.125, "Kilogram", 34.5},   {2.5, "كيلوغرام", 99999.99},
    {999.125, "kg", 99999.99}, {12.125, "", 99999.99}, {3, "Piece", 99999.99},     {1, "", 0.5},
};

QString quantityWithUnit(const Item &item)
{
    const QString unit = QString::fromUtf8(item.unit);
    return PrintFormat::quantity(item.quantity) + (unit.isEmpty() ? QString() : QLatin1Char(' ') + unit);
}

// Where a figure starts and ends in its row's text.
struct Span {
    qsizetype from, to;
};

// The figures found one after another in `text`; empty when one of them is not there.
QList<Span> spansOf(const QString &text, const QStringList &figures)
{
    QList<Span> spans;
    qsizetype at = 0;
    for (const QString &figure : figures) {
        const qsizetype found = text.indexOf(figure, at);
        if (found < 0)
            return {};
        spans << Span{found, found + figure.size()};
        at = found + figure.size();
    }
    return spans;
}

// Every row of `lines` that holds the figures in this order (left to right as written) is laid
// out on one line, the figures drawn in that order, a space's width at least (a fifth of the
// font size) between one's last glyph and the next one's first. Returns how many rows held them.
int expectApart(const QList<PrintLine> &lines, int paper, const QStringList &figures)
{
    const RasterReceiptRenderer::Layout layout = RasterReceiptRenderer().layOut(lines, paper);
    int rows = 0;
    for (const RasterReceiptRenderer::ProcessedLine &line : layout.lines) {
        if (!line.text)
            continue;
        const QString &text = line.line->text;
        const QList<Span> spans = spansOf(text, figures);
        if (spans.isEmpty() || text.split(QRegularExpression(QStringLiteral("[\\s\\x{200E}]+")), Qt::SkipEmptyParts).size() != figures.join(' ').split(' ').size())
            continue;
        ++rows;
        SCOPED_TRACE(printtest::read(text).toStdString());
        EXPECT_EQ(line.wrappedLines, 1) << "the row wraps";
        const QTextLine laidOut = line.text->lineAt(0);
        for (qsizetype i = 1; i < spans.size(); ++i) {
            const double end = laidOut.cursorToX(int(spans[i - 1].to));
            const double start = laidOut.cursorToX(int(spans[i].from));
            EXPECT_GE(start - end, 0.2 * line.line->style.fontSize)
                << figures[i - 1].toStdString() << " runs into " << figures[i].toStdString() << " (" << start - end << " dots apart)";
        }
    }
    return rows;
}

PosSaleModel saleOf(const QList<Item> &items)
{
    kit::Json lines = kit::Json::array();
    for (const Item &item : items)
        lines.push_back({{"product", {{"name", "Tea"}, {"unit", item.unit}}}, {"quantity", item.quantity}, {"unit_price_inc_tax", item.price}});
    return PosSaleModel::fromJson({{"id", 1}, {"invoice_no", "INV-1"}, {"sell_lines", lines}}).value();
}

TEST(ReceiptColumnsTest, NoFigureRunsIntoTheOneBesideItOnAnyReceiptOrPaper)
{
    for (const int paper : {58, 80}) {
        for (const Item &item : kItems) {
            const QString quantity = quantityWithUnit(item);
            const QString price = PrintFormat::money(item.price);
            const QString total = PrintFormat::money(PrintFormat::lineAmount(item.quantity, item.price));
            SCOPED_TRACE(QStringLiteral("%1 mm: %2 x %3 = %4").arg(paper).arg(quantity, price, total).toStdString());

            HighFidelityReceiptParams full;
            full.sale = saleOf({item});
            full.templateMode = QStringLiteral("arabic");
            EXPECT_EQ(expectApart(HighFidelityReceiptTemplate::build(full, paper), paper, {total, price, quantity}), 1) << "full receipt, Arabic";
            full.templateMode = QStringLiteral("arabic_english");
            const QList<PrintLine> bilingual = HighFidelityReceiptTemplate::build(full, paper);
            // Without a unit, the row with the unit and the one with the bare quantity are alike.
            EXPECT_EQ(expectApart(bilingual, paper, {total, price, quantity}), *item.unit ? 1 : 2) << "full receipt, bilingual, with the unit";
            if (*item.unit) {
                EXPECT_EQ(expectApart(bilingual, paper, {total, price, PrintFormat::quantity(item.quantity)}), 1)
                    << "full receipt, bilingual, the bare quantity";
            }

            CashierReceiptDocument compact;
            compact.invoiceNo = QStringLiteral("INV-1");
            compact.items = {CashierReceiptItem{QStringLiteral("Tea"), item.quantity, QString::fromUtf8(item.unit), item.price}};
            EXPECT_EQ(expectApart(CashierReceiptTemplate::build(compact, paper), paper, {quantity, price, total}), 1) << "compact receipt";
        }
    }
}

// The widths as written: a figure that fits is right-aligned in its column; one that fills or
// overflows it keeps the gap from the figure before it.
TEST(ReceiptColumnsTest, FiguresAreRightAlignedAndKeepTheirGap)
{
    const struct {
        QStringList figures;
        QList<int> widths;
        const char *row;
    } cases[] = {
        {{"34.50", "34.50", "0.125"}, {10, 10, 8}, "     34.50     34.50   0.125"},
        {{"34.50", "34.50", "0.125 kg"}, {10, 10, 8}, "     34.50     34.50  0.125 kg"},
        {{"99912490.00", "99999.99", "999.125 kg"}, {10, 10, 8}, "99912490.00  99999.99  999.125 kg"},
        {{"0.125 kg", "34.50", "4.31"}, {2, 10, 11}, "0.125 kg     34.50       4.31"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintFormat::columns(c.figures, c.widths), QString::fromUtf8(c.row));
}

} // namespace
