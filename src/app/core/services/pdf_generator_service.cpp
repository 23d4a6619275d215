/*
 * Draws a tax invoice from a JSON map into a PDF, on A4 pages with a table or on a paper roll with
 * the items stacked. readInvoice turns the map into plain values, bodyBlocks turns those into
 * blocks, each a pair of closures for height and painting, and paginate gives the blocks their
 * pages and rectangles. paint draws them with a footer on each page. generateInvoicePdf needs the
 * page size first, and for a roll that comes from measuring the same blocks. Totals are printed as
 * the map gives them, not added up here.
 */
#include "app/core/services/pdf_generator_service.h"

#include "app/core/functions/number_format.h"
#include "app/core/services/export_values.h"
#include "app/core/services/pdf_layout.h"
#include "kit/clock.h"
#include "kit/decimal.h"

#include <QBuffer>
#include <QFontDatabase>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

// Sizes are in points of 1/72 inch: 595.28 by 841.89 is 210 by 297 mm, and the margin of 56.69 is
// 20 mm.
constexpr double kA4Width = 595.28;
constexpr double kA4Height = 841.89;
constexpr double kA4Margin = 56.69;
const QColor kGrey(158, 158, 158);
const QColor kDarkGrey(97, 97, 97);
const QColor kBlueGrey(55, 71, 79);

// Texts of the document, Arabic in every language.
const QString kTaxInvoice = QStringLiteral("فاتورة ضريبية");
const QString kNoItems = QStringLiteral("لا توجد أصناف.");
const QString kThanks = QStringLiteral("شكراً لتعاملكم معنا");
const QString kRiyal = QStringLiteral(" ريال");

using export_values::wrongKind;

// Any value as text (a number or a text), for the buyer's id and the invoice number.
QString shownOf(const kit::Json &map, const char *key)
{
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return {};
    // dump() would put quotes round a text, so a text is taken directly; the number 1005 gives
    // 1005. An absent or null value has already given an empty text.
    return it->is_string() ? kit::fromStd(it->get<std::string>()) : kit::fromStd(it->dump());
}

// Fixed-point text: the one rounding of money (half away from zero on the figure as written),
// "." as the point, no grouping.
QString fixed(double value, int decimals) { return kit::formatFixed(value, decimals); }

struct Line {
    QString name;
    double quantity, unitPriceExTax, netUnitPriceExTax, unitDiscountAmount, unitTaxAmount, lineTotal;
};

struct Invoice {
    QString sellerName;
    bool hasSeller = false;
    QString buyerName, buyerId, invoiceNumber;
    QList<Line> items;
    double subtotal, discount, tax, grandTotal;
};

// Reads the whole map before anything is drawn. A value that is not a map throws, and an item that
// is not a map is handed to wrongKind. Subtotal, discount, tax and grand total are read on their
// own and not checked against the items.
Invoice readInvoice(const kit::Json &data)
{
    if (!data.is_object())
        throw std::runtime_error("the print map is not a map");
    Invoice invoice;
    const auto seller = data.find("sellerName");
    // Kept apart from the name itself: an absent or null seller gets the placeholder in the
    // header, while an empty text that was really given stays empty.
    invoice.hasSeller = seller != data.end() && !seller->is_null();
    invoice.sellerName = export_values::text(data, "sellerName", QString());
    invoice.buyerName = export_values::text(data, "buyerName", QString());
    invoice.buyerId = shownOf(data, "buyerId");
    invoice.invoiceNumber = shownOf(data, "invoiceNumber");
    {
        for (const kit::Json &item : export_values::list(data, "items")) {
            if (!item.is_object())
                wrongKind("items");
            invoice.items << Line{export_values::text(item, "name", QStringLiteral("N/A")),     export_values::number(item, "quantity", 1),
                                  export_values::number(item, "unitPriceExTax", 0),             export_values::number(item, "netUnitPriceExTax", 0),
                                  export_values::number(item, "unitDiscountAmount", 0),         export_values::number(item, "unitTaxAmount", 0),
                                  export_values::number(item, "lineTotal", 0)};
        }
    }
    invoice.subtotal = export_values::number(data, "subtotal", 0);
    invoice.discount = export_values::number(data, "discount", 0);
    invoice.tax = export_values::number(data, "tax", 0);
    invoice.grandTotal = export_values::number(data, "grandTotal", 0);
    return invoice;
}

using pdf_layout::Block;
using pdf_layout::drawText;
using pdf_layout::font;
using pdf_layout::gap;
using pdf_layout::textHeight;

// The line runs through the middle of the block, so divider(8, 1) leaves about 4 points above and
// below it.
Block divider(double height, double thickness)
{
    return {[height](double) { return height; },
            [thickness](QPainter &p, const QRectF &r) {
                p.setPen(QPen(kGrey, thickness));
                p.drawLine(QPointF(r.left(), r.center().y()), QPointF(r.right(), r.center().y()));
            }};
}

// A row of a value (left end) and a label (right end), the way a right-to-left row reads.
Block pairRow(const QString &value, const QString &label, double size, bool bold, const QColor &labelColor, double padding,
              double columnWidth = 0)
{
    // The padding is counted twice in the height and taken off again at top and bottom when
    // painting, so the text keeps its full line height. Both closures have to use the same
    // padding.
    return {[size, padding](double) { return textHeight(size) + 2 * padding; },
            [=](QPainter &p, const QRectF &r) {
                QRectF row = r.adjusted(0, padding, 0, -padding);
                // A columnWidth of 0 means the full width. Otherwise the row keeps its left edge
                // and is narrowed, but never beyond the width it was given.
                if (columnWidth > 0)
                    row.setWidth(std::min(columnWidth, row.width()));
                drawText(p, row, value, size, Qt::AlignLeft, Qt::black, bold);
                drawText(p, row, label, size, Qt::AlignRight, labelColor, bold);
            }};
}

// Builds the body from top to bottom without drawing anything. The closures run after this
// function has returned, so they hold copies of what they need. The same invoice and a4 value must
// be used for measuring and painting, or a roll's page height would not fit its content.
QList<Block> bodyBlocks(const Invoice &invoice, bool a4)
{
    QList<Block> blocks;
    // Header: the seller and the document's name, centred on each other at the right edge.
    const QString seller = invoice.hasSeller ? invoice.sellerName : QStringLiteral("Your Company");
    blocks << Block{[](double) { return textHeight(24) + textHeight(20); },
                    [seller](QPainter &p, const QRectF &r) {
                        // The box is as wide as the wider text and ends at the right edge. With a
                        // seller 100 points wide and a title of 160, the box is 160 and the seller
                        // gets 30 points on each side. The fonts measured here have to match the
                        // sizes and weight drawn below.
                        const double w = std::max(QFontMetricsF(font(24, true)).horizontalAdvance(seller),
                                                  QFontMetricsF(font(20)).horizontalAdvance(kTaxInvoice));
                        const QRectF box(r.right() - w, r.top(), w, r.height());
                        drawText(p, QRectF(box.left(), box.top(), w, textHeight(24)), seller, 24, Qt::AlignHCenter, Qt::black, true);
                        drawText(p, QRectF(box.left(), box.top() + textHeight(24), w, textHeight(20)), kTaxInvoice, 20, Qt::AlignHCenter, kGrey);
                    }};
    blocks << gap(20);
    // Invoice info: the buyer at the right, the number and date at the left.
    const QString today = kit::Clock::instance().now().date().toString(QStringLiteral("yyyy-MM-dd"));
    const QStringList buyer{QStringLiteral("بيانات المشتري:"), invoice.buyerName, QStringLiteral("الرقم الضريبي: ") + invoice.buyerId};
    const QStringList number{QStringLiteral("رقم الفاتورة: ") + invoice.invoiceNumber, QStringLiteral("تاريخ الفاتورة: ") + today};
    // Three lines high because the buyer list has three entries; the number list has two and fits
    // beside it. A further buyer line needs a greater height here. The first buyer line is the
    // heading, hence bold.
    blocks << Block{[](double) { return 3 * textHeight(12); },
                    [buyer, number](QPainter &p, const QRectF &r) {
                        const double h = textHeight(12);
                        const double half = r.width() / 2;
                        for (int i = 0; i < buyer.size(); ++i)
                            drawText(p, QRectF(r.right() - half, r.top() + i * h, half, h), buyer.at(i), 12, Qt::AlignLeft, Qt::black, i == 0);
                        for (int i = 0; i < number.size(); ++i)
                            drawText(p, QRectF(r.left(), r.top() + i * h, half, h), number.at(i), 12, Qt::AlignLeft);
                    }};
    blocks << gap(20);
    // Items.
    if (invoice.items.isEmpty()) {
        blocks << Block{[](double) { return textHeight(12); },
                        [](QPainter &p, const QRectF &r) { drawText(p, r, kNoItems, 12, Qt::AlignRight); }};
    } else if (a4) {
        // Shares of the row, left to right, that add up to 9.7, the divisor used below. On A4 the
        // row is 595.28 - 2 * 56.69 = 481.90 points, so the name column gets 481.90 * 3.0 / 9.7,
        // about 149 points. Static, because the paint closures still read it after bodyBlocks has
        // returned.
        static const double widths[] = {1.8, 1.2, 1.2, 1.5, 1.0, 3.0};
        static const QStringList headers{QStringLiteral("الإجمالي"), QStringLiteral("الضريبة"), QStringLiteral("الخصم"),
                                         QStringLiteral("سعر الوحدة"), QStringLiteral("الكمية"), QStringLiteral("الصنف")};
        auto tableRow = [](const QStringList &cells, bool header) {
            // The 10 extra points are the 5 points of padding at top and bottom that the cell text
            // is inset by.
            return Block{[](double) { return textHeight(10) + 10; },
                         [cells, header](QPainter &p, const QRectF &r) {
                             double x = r.left();
                             for (int c = 0; c < 6; ++c) {
                                 const double w = r.width() * widths[c] / 9.7;
                                 const QRectF cell(x, r.top(), w, r.height());
                                 if (header)
                                     p.fillRect(cell, kBlueGrey);
                                 p.setPen(QPen(kGrey, 0.5));
                                 p.drawRect(cell);
                                 drawText(p, cell.adjusted(5, 5, -5, -5), cells.at(c), 10, c == 5 ? Qt::AlignRight : Qt::AlignHCenter,
                                          header ? Qt::white : Qt::black, header);
                                 x += w;
                             }
                         }};
        };
        blocks << tableRow(headers, true);
        // The cells follow the order of the headers, with the name last so that it stands at the
        // right, where a right-to-left reader begins. The table shows the net unit price and the
        // quantity to one decimal, so 2 prints as 2.0; the roll shows unitPriceExTax and two
        // decimals.
        for (const Line &line : invoice.items)
            blocks << tableRow({fixed(line.lineTotal, 2), fixed(line.unitTaxAmount, 2), fixed(line.unitDiscountAmount, 2),
                                fixed(line.netUnitPriceExTax, 2), fixed(line.quantity, 1), line.name},
                               false);
    } else {
        for (const Line &line : invoice.items) {
            const QString name = line.name;
            blocks << Block{[](double) { return textHeight(10); },
                            [name](QPainter &p, const QRectF &r) { drawText(p, r, name, 10, Qt::AlignRight, Qt::black, true); }};
            blocks << gap(2);
            blocks << pairRow(fixed(line.quantity, 2), QStringLiteral("الكمية"), 9, false, kDarkGrey, 0);
            blocks << pairRow(fixed(line.unitPriceExTax, 2), QStringLiteral("سعر الوحدة (قبل الضريبة)"), 9, false, kDarkGrey, 0);
            // Only a discount above zero gets a row, so the stack of an item differs in height;
            // measuring through the blocks takes care of that.
            if (line.unitDiscountAmount > 0)
                blocks << pairRow(numbers::withSign(QStringLiteral("-"), fixed(line.unitDiscountAmount, 2)), QStringLiteral("الخصم"), 9, false, kDarkGrey, 0);
            blocks << pairRow(fixed(line.unitTaxAmount, 2), QStringLiteral("الضريبة"), 9, false, kDarkGrey, 0);
            blocks << divider(3, 0.5);
            blocks << pairRow(fixed(line.lineTotal, 2), QStringLiteral("الإجمالي"), 10, true, kDarkGrey, 0);
            blocks << divider(8, 1);
        }
    }
    blocks << gap(20);
    // Totals: on A4 a 200-point column at the left edge, on a roll the full width.
    const double size = a4 ? 12 : 10;
    const double column = a4 ? 200 : 0;
    blocks << divider(8, 1);
    blocks << pairRow(fixed(invoice.subtotal, 2) + kRiyal, QStringLiteral("المجموع الفرعي:"), size, false, Qt::black, 2, column);
    if (invoice.discount > 0)
        blocks << pairRow(numbers::withSign(QStringLiteral("-"), fixed(invoice.discount, 2)) + kRiyal, QStringLiteral("الخصم:"), size, false, Qt::black, 2, column);
    // The 15% is part of the label; the amount is the map's tax figure and is not worked out from
    // the rate.
    blocks << pairRow(fixed(invoice.tax, 2) + kRiyal, QStringLiteral("ضريبة القيمة المضافة (15%):"), size, false, Qt::black, 2, column);
    blocks << divider(8, 1);
    blocks << pairRow(fixed(invoice.grandTotal, 2) + kRiyal, QStringLiteral("المبلغ الإجمالي:"), size + 2, true, Qt::black, 2, column);
    // The closing line, after a flexible space that fills the last page.
    Block closing{[](double) { return textHeight(12); },
                  [](QPainter &p, const QRectF &r) { drawText(p, r, kThanks, 12, Qt::AlignHCenter, kGrey); }};
    // contentHeight adds nothing for this flag, so it does not lengthen a roll.
    closing.flexibleSpaceBefore = true;
    blocks << closing;
    return blocks;
}

using pdf_layout::paginate;
using pdf_layout::Placed;

// One line of 10-point text and a gap of 4 points above it. The footer in paint takes the same 4
// points off again, so the two change together.
double footerHeight() { return textHeight(10) + 4; }

double contentHeight(const QList<Block> &blocks, double width)
{
    double h = 0;
    for (const Block &block : blocks)
        h += block.height(width);
    return h;
}

} // namespace

// A height above 0 means fixed pages; the rolls have 0, which pageSizePoints and paint take as an
// endless page. The roll widths are 80 and 58 mm in points.
PdfPageFormat PdfPageFormat::a4() { return {kA4Width, kA4Height, kA4Margin, kA4Margin, kA4Margin, kA4Margin}; }
PdfPageFormat PdfPageFormat::roll80() { return {226.77, 0, 0, 0, 0, 0}; }
PdfPageFormat PdfPageFormat::roll58() { return {164.41, 0, 0, 0, 0, 0}; }
// A format that does not equal a4() gets the stacked item layout, even when it has a fixed height
// and is split into pages.
bool PdfPageFormat::isA4() const { return *this == a4(); }

QString PdfGeneratorService::fontFamily()
{
    // Runs once per process, since registering the fonts again would serve nothing. The family
    // name comes from the regular face; the bold file is registered beside it and its result is
    // not checked. A failed load is remembered too, so each later call throws again.
    static const QString family = [] {
        const int regular = QFontDatabase::addApplicationFont(QStringLiteral(":/qt/qml/Qalvorin/assets/fonts/NotoSansArabic-Regular.ttf"));
        QFontDatabase::addApplicationFont(QStringLiteral(":/qt/qml/Qalvorin/assets/fonts/NotoSansArabic-Bold.ttf"));
        const QStringList families = regular >= 0 ? QFontDatabase::applicationFontFamilies(regular) : QStringList();
        return families.isEmpty() ? QString() : families.first();
    }();
    if (family.isEmpty())
        throw std::runtime_error("the invoice font asset is missing");
    return family;
}

PdfGeneratorService::PdfGeneratorService(kit::Json invoiceData, PdfPageFormat pageFormat)
    : m_invoiceData(std::move(invoiceData)), m_pageFormat(pageFormat)
{
}

QSizeF PdfGeneratorService::pageSizePoints()
{
    // Called for its effect: the fonts have to be registered before any text is measured, and a
    // missing font is reported here even for A4, where nothing is measured.
    fontFamily();
    if (m_pageFormat.height > 0)
        return {m_pageFormat.width, m_pageFormat.height};
    // An endless roll is one page as high as its content.
    const Invoice invoice = readInvoice(m_invoiceData);
    const double width = m_pageFormat.width - m_pageFormat.marginLeft - m_pageFormat.marginRight;
    // Measuring with a4 = false matches what paint draws, because a4() has a fixed height and
    // never gets this far. The footer is added since it stands below the body on a roll as well.
    const double height = contentHeight(bodyBlocks(invoice, false), width) + footerHeight() + m_pageFormat.marginTop + m_pageFormat.marginBottom;
    // Rounded up so that the page is not shorter than its content: 412.3 becomes 413.
    return {m_pageFormat.width, std::ceil(height)};
}

void PdfGeneratorService::paint(QPagedPaintDevice *device)
{
    // The map is read and the blocks are laid out before the painter starts, so a bad map or a
    // missing font throws before anything is drawn on the device.
    const Invoice invoice = readInvoice(m_invoiceData);
    const bool a4 = m_pageFormat.isA4();
    const QList<Block> blocks = bodyBlocks(invoice, a4);
    const QSizeF page = pageSizePoints();
    const PdfPageFormat &f = m_pageFormat;
    const double width = page.width() - f.marginLeft - f.marginRight;
    // On A4 this is 841.89 - 2 * 56.69 = 728.51 points less the footer. A roll passes 0, as its
    // page was sized to hold the whole body.
    const double bodyHeight = f.height > 0 ? page.height() - f.marginTop - f.marginBottom - footerHeight() : 0;
    int pageCount = 1;
    // Fills pageCount before the first footer is drawn, which the "page x of y" text depends on.
    const QList<Placed> placed = paginate(blocks, f.marginLeft, f.marginTop, width, bodyHeight, &pageCount);

    QPainter painter(device);
    pdf_layout::preparePainter(painter, device, Qt::RightToLeft);
    int current = 0;
    // Takes a page index from 0 and prints it plus one. It stands directly above the bottom
    // margin, in the strip that bodyHeight left free.
    auto footer = [&](int index) {
        const double y = page.height() - f.marginBottom - footerHeight();
        const QRectF r(f.marginLeft, y + 4, width, footerHeight() - 4);
        drawText(painter, r, QStringLiteral("صفحة %1 من %2").arg(index + 1).arg(pageCount), 10, Qt::AlignRight, kGrey);
        drawText(painter, r, invoice.sellerName, 10, Qt::AlignLeft, kGrey);
    };
    for (const Placed &p : placed) {
        // A page cannot be drawn on again after newPage, so its footer goes on first. This relies
        // on the placed blocks coming in page order; the loop also gives a footer to any page that
        // is skipped over.
        while (current < p.page) {
            footer(current);
            device->newPage();
            ++current;
        }
        p.block->paint(painter, p.rect);
    }
    // The loop draws a footer only when it leaves a page, so the last page, or the only one, gets
    // its footer here.
    footer(current);
}

QByteArray PdfGeneratorService::generateInvoicePdf()
{
    const QSizeF size = pageSizePoints();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // At 72 dots per inch one device unit is one point, the unit of all sizes here. The page
        // margins are zero because paint adds the format's own margins itself.
        writer.setResolution(72);
        writer.setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        paint(&writer);
    }
    // The inner scope has destroyed the writer by now, so nothing more can be written to the
    // buffer.
    return bytes;
}
