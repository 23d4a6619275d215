/*
 * Turns a list of print lines into one picture as wide as the paper in dots. render runs two
 * passes: layOut measures the lines and stacks their boxes from top to bottom, which gives the
 * total height, then paint allocates a canvas of that height and draws each box at its stored
 * place. The layout keeps pointers to the caller's PrintLine objects, so the list must stay alive
 * and unchanged until paint is done.
 */
#include "app/core/printing/renderers/raster_receipt_renderer.h"

#include "app/core/functions/bidi_text.h"
#include "app/core/functions/qr_code.h"
#include "app/core/printing/print_error.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>
#include <cmath>

namespace {

constexpr int kQrSize = 300;
constexpr double kQrMaxWidth = 250;

QFont fontFor(const PrintTextStyle &style)
{
    QFont font;
    font.setFamilies(RasterReceiptRenderer::fontFamilies());
    font.setPixelSize(std::max(1, style.fontSize));
    font.setWeight(QFont::Weight(std::clamp(style.weight, 100, 900)));
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Height of one line box.
double boxHeight(const QTextLine &line, const PrintTextStyle &style)
{
    return style.lineHeight > 0 ? style.fontSize * style.lineHeight : line.ascent() + line.descent();
}

// Lays the text out at `width`; returns the number of lines it needs (stops one past
// `limit` when a limit is given).
int layOutLines(QTextLayout &layout, double width, std::optional<int> limit)
{
    layout.beginLayout();
    int count = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        ++count;
        // One line past the limit is enough to tell the caller that the text overflows; the rest
        // is not laid out.
        if (limit && count > *limit)
            break;
    }
    layout.endLayout();
    return count;
}

// A text layout of the line, wrapped at `width`, cut to its line limit with the ellipsis.
std::shared_ptr<QTextLayout> layOutText(const PrintLine &line, double width, int &lineCount)
{
    const QFont font = fontFor(line.style);
    QTextOption option;
    option.setTextDirection(line.textDirection == Qt::LayoutDirectionAuto ? bidi::directionOf(line.text) : line.textDirection);
    // AlignAbsolute keeps left as left for right-to-left text, which Qt would otherwise mirror;
    // paint shifts the lines itself.
    option.setAlignment(Qt::AlignLeft | Qt::AlignAbsolute);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);

    auto layout = std::make_shared<QTextLayout>(line.text, font);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    lineCount = layOutLines(*layout, width, line.maxLines);
    if (!line.maxLines || lineCount <= *line.maxLines)
        return layout;

    // Too many lines: keep the first ones and end the last kept line with the ellipsis.
    const int limit = std::max(1, *line.maxLines);
    // A limit of 0 counts as 1. The first pass stopped one past the limit, so the last line to
    // keep exists.
    const int lastStart = layout->lineAt(limit - 1).textStart();
    const QString head = line.text.left(lastStart);
    const QFontMetricsF metrics(font);
    // Start from what the font says fits, then shorten until the layout agrees.
    QString tail = metrics.elidedText(line.text.mid(lastStart), Qt::ElideRight, width);
    // The ellipsis added by elidedText is removed, since line.ellipsis is appended below and may
    // be another text.
    if (tail.endsWith(QChar(0x2026)))
        tail.chop(1);
    while (!tail.isEmpty()) {
        layout->setText(head + tail.trimmed() + line.ellipsis);
        lineCount = layOutLines(*layout, width, limit);
        if (lineCount <= limit)
            return layout;
        tail.chop(1);
    }
    layout->setText(head + line.ellipsis);
    // Even the ellipsis may wrap, so the count is capped and an extra line is neither measured nor
    // drawn.
    lineCount = std::min(layOutLines(*layout, width, limit), limit);
    return layout;
}

double alignedX(PrintAlign align, double margin, double contentWidth, double width)
{
    switch (align) {
    case PrintAlign::left: return margin;
    case PrintAlign::center: return margin + (contentWidth - width) / 2;
    case PrintAlign::right: break;
    }
    return margin + contentWidth - width;
}

} // namespace

RasterReceiptRenderer::Page RasterReceiptRenderer::Page::forPaper(int paperSize)
{
    Page page;
    page.width = paperSize == 80 ? 576 : 384;
    page.printable = paperSize == 80 ? 560 : 376;
    // Paper size 80 gives 8 + 2 + 4 = 14 dots on each side and 548 for the content; any other size
    // gives 10 and 364.
    page.margin = (page.width - page.printable) / 2 + 2 + 4;
    page.contentWidth = page.width - 2 * page.margin;
    return page;
}

QStringList RasterReceiptRenderer::fontFamilies()
{
    // Neither Noto family has the box-drawing rule "═"; a condensed face keeps a full rule
    // of them on one line instead of leaving it to whatever wider face the system picks.
    return {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"),
            QStringLiteral("sans-serif")};
}

RasterReceiptRenderer::Layout RasterReceiptRenderer::layOut(const QList<PrintLine> &lines, int paperSize) const
{
    Layout result;
    result.page = Page::forPaper(paperSize);
    const double contentWidth = result.page.contentWidth;
    double y = Page::topMargin;
    result.lines.reserve(lines.size());
    for (const PrintLine &line : lines) {
        ProcessedLine processed;
        processed.line = &line;
        QImage picture = line.image;
        const bool hasQr = line.qrData && !line.qrData->isEmpty();
        // A line's own image wins over qrData. When qrData yields no picture, the line falls back
        // to its text.
        if (picture.isNull() && hasQr) {
            if (std::optional<QImage> qr = qrPicture(*line.qrData))
                picture = std::move(*qr);
        }

        double width = 0;
        double height = 0;
        if (!picture.isNull()) {
            width = picture.width();
            height = picture.height();
            if (hasQr && width > kQrMaxWidth) {
                // The height is scaled first because it needs the old width: a 300 by 300 code
                // becomes 250 by 250. The same order matters for the content limit below.
                height = height * kQrMaxWidth / width;
                width = kQrMaxWidth;
            }
            if (width > contentWidth) {
                height = height * contentWidth / width;
                width = contentWidth;
            }
            processed.picture = std::move(picture);
        } else if (!line.text.isEmpty()) {
            processed.text = layOutText(line, contentWidth, processed.wrappedLines);
            double natural = 0;
            for (int i = 0; i < processed.wrappedLines; ++i) {
                QTextLine textLine = processed.text->lineAt(i);
                // Positions are relative to the top of the line's box, with spare height shared
                // above and below. Font size 20 with lineHeight 1.5 gives boxes of 30 dots, so
                // text 24 dots high starts 3 dots down.
                textLine.setPosition(QPointF(0, height + (boxHeight(textLine, line.style) - textLine.ascent() - textLine.descent()) / 2));
                height += boxHeight(textLine, line.style);
                natural = std::max(natural, textLine.naturalTextWidth());
            }
            // Wrapped text takes the whole content width, and paint aligns each of its lines
            // within it. A single line is as wide as its text, so alignedX alone places it.
            width = processed.wrappedLines > 1 ? contentWidth : std::min(natural, contentWidth);
        }
        processed.rect = QRectF(alignedX(line.align, result.page.margin, contentWidth, width), y, width, height);
        // A line with neither picture nor text has no height and works as a gap of gapAfter dots.
        y += height + line.gapAfter;
        result.lines.append(std::move(processed));
    }
    result.height = y + Page::bottomMargin;
    return result;
}

QImage RasterReceiptRenderer::paint(const Layout &layout) const
{
    // Taking 1e-9 off first keeps rounding noise in the summed heights from adding a row of
    // pixels.
    const int height = int(std::ceil(layout.height - 1e-9));
    QImage canvas(layout.page.width, height, QImage::Format_RGBA8888);
    if (canvas.isNull())
        throw PrintError(QStringLiteral("Failed to capture Canvas"));
    canvas.setDevicePixelRatio(1);
    // A new QImage starts with undefined pixels, so the background must be filled before drawing.
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const ProcessedLine &processed : layout.lines) {
        if (!processed.picture.isNull()) {
            painter.drawImage(processed.rect, processed.picture);
            continue;
        }
        if (!processed.text)
            continue;
        painter.setPen(processed.line->style.color);
        const double boxWidth = processed.rect.width();
        for (int i = 0; i < processed.wrappedLines; ++i) {
            const QTextLine textLine = processed.text->lineAt(i);
            const double lineWidth = std::min(textLine.naturalTextWidth(), boxWidth);
            double offset = 0;
            if (processed.line->align == PrintAlign::center)
                offset = (boxWidth - lineWidth) / 2;
            else if (processed.line->align == PrintAlign::right)
                offset = boxWidth - lineWidth;
            textLine.draw(&painter, processed.rect.topLeft() + QPointF(offset, 0));
        }
    }
    painter.end();
    return canvas;
}

QImage RasterReceiptRenderer::render(const QList<PrintLine> &lines, int paperSize) const
{
    return paint(layOut(lines, paperSize));
}

std::optional<QImage> RasterReceiptRenderer::decodeBase64Image(const QString &text)
{
    // Drops a data URI prefix such as "data:image/png;base64,"; base64 itself has no comma.
    const qsizetype comma = text.lastIndexOf(QLatin1Char(','));
    const QString data = (comma >= 0 ? text.mid(comma + 1) : text).trimmed();
    if (data.isEmpty())
        return std::nullopt;
    // Strict decoding rejects plain text with characters outside base64. Text such as "TEST" does
    // decode, but it makes no picture and ends at the null check below.
    const auto decoded = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (decoded.decodingStatus != QByteArray::Base64DecodingStatus::Ok || decoded.decoded.isEmpty())
        return std::nullopt;
    QImage image = QImage::fromData(decoded.decoded);
    if (image.isNull())
        return std::nullopt;
    return image;
}

std::optional<QImage> RasterReceiptRenderer::renderQrFromText(const QString &text)
{
    return qr::draw(text, kQrSize);
}

std::optional<QImage> RasterReceiptRenderer::qrPicture(const QString &qrData)
{
    if (qrData.isEmpty())
        return std::nullopt;
    // Decoding is tried first, since a base64 picture would otherwise be encoded as the text of a
    // QR code.
    if (std::optional<QImage> decoded = decodeBase64Image(qrData))
        return decoded;
    return renderQrFromText(qrData);
}
