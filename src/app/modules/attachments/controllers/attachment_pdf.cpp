/*
 * Draws a titled document of rich text and photos as a PDF on A4 pages. convertDelta turns text
 * operations into paragraphs and gaps; write opens the file and calls paint, which makes a list of
 * blocks, has them placed on pages and then draws them in order under a repeated header. A block
 * is a height function and a paint closure, so whatever it draws must be held by the closure until
 * painting ends. processImageInBackground and fileSystemName prepare photos and file names and
 * take no part in the drawing.
 */
#include "app/modules/attachments/controllers/attachment_pdf.h"

#include "app/core/functions/bidi_text.h"
#include "app/core/services/pdf_layout.h"
#include "kit/log.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace attachment_pdf {

namespace {

Q_LOGGING_CATEGORY(lcAttachmentPdf, "qalvorin.attachments.pdf")

constexpr double kA4Width = 595.28;
// Page measures are in points; write sets the device to 72 dots per inch, so they serve as device
// coordinates without scaling.
constexpr double kA4Height = 841.89;
constexpr double kMargin = 20;
constexpr double kBaseSize = 14;
constexpr double kLineGap = 10;
constexpr double kImageWidth = 220;
constexpr double kImageMargin = 8;
constexpr double kRuleHeight = 9;
// The width in pixels a photo is stored with, unlike kImageWidth, its width on the page in points.
constexpr int kTargetWidth = 250;
const QColor kNoteGrey(0x80, 0x80, 0x80);

const QString kUntitled = QStringLiteral("مستند بدون عنوان");
const QString kEndNote = QStringLiteral("تم الإنشاء بواسطة تطبيق قلفورين");

bool isTrue(const kit::Json &attributes, const char *key)
{
    // The type is tested before the value is read, so the text "true" or the number 1 counts as
    // false.
    const auto it = attributes.find(key);
    return it != attributes.end() && it->is_boolean() && it->get<bool>();
}

// The header level of the attributes, when they hold an integer one.
std::optional<int> headerLevel(const kit::Json &attributes)
{
    const auto it = attributes.find("header");
    if (it == attributes.end() || !it->is_number_integer())
        return std::nullopt;
    return int(it->get<qint64>());
}

// A missing or non-text value gives a null string, which convertDelta tells apart from an empty
// one with isNull().
QString textOf(const kit::Json &attributes, const char *key)
{
    const auto it = attributes.find(key);
    return it != attributes.end() && it->is_string() ? kit::fromStd(it->get<std::string>()) : QString();
}

QString listMark(const kit::Json &attributes)
{
    const QString list = textOf(attributes, "list");
    if (list == QLatin1String("bullet") || list == QLatin1String("checked"))
        return QStringLiteral("• ");
    if (list == QLatin1String("ordered"))
        return QStringLiteral("1. ");
    // Other values of "list", and none at all, give no mark.
    return {};
}

// The font a span is drawn with: the bold face when the span is bold and that face is loaded.
QFont spanFont(const Span &span, const Fonts &fonts)
{
    // Without a loaded bold face the bold flag is dropped as well, so the regular face is drawn as
    // it is and not thickened artificially.
    const bool bold = span.bold && !fonts.bold.isEmpty();
    QFont font(bold ? fonts.bold : fonts.regular);
    // Qt refuses a pixel size below 1, which a deep header level would produce: level 12 gives 24
    // - 24 = 0.
    font.setPixelSize(std::max(1, int(std::lround(span.size))));
    font.setBold(bold);
    font.setItalic(span.italic);
    font.setUnderline(span.underline);
    return font;
}

QFont headingFont(const Fonts &fonts)
{
    return spanFont(Span{QString(), 18, true}, fonts);
}

QFont noteFont(const Fonts &fonts)
{
    return spanFont(Span{QString(), 9}, fonts);
}

// The text a paragraph shows, its spans one after another.
QString paragraphText(const TextBlock &block)
{
    QString text;
    for (const Span &span : block.spans)
        text += span.text;
    return text;
}

// A paragraph laid out across the content width, 1.5 lines high, running in the direction of
// its own text: an English line left to right, an Arabic one right to left.
std::shared_ptr<QTextDocument> layoutParagraph(const TextBlock &block, const Fonts &fonts, double width, QPagedPaintDevice *device)
{
    auto doc = std::make_shared<QTextDocument>();
    // Measures the text with the output device's metrics, so that lines break where they will when
    // drawn.
    doc->documentLayout()->setPaintDevice(device);
    // The default margin would inset the text and add to the height that paragraphLines shares
    // out.
    doc->setDocumentMargin(0);
    doc->setDefaultFont(spanFont(Span{}, fonts));
    doc->setTextWidth(width);
    QTextCursor cursor(doc.get());
    QTextBlockFormat format;
    format.setLineHeight(150, QTextBlockFormat::ProportionalHeight);
    format.setLayoutDirection(bidi::directionOf(paragraphText(block)));
    // Without AlignAbsolute, Qt swaps left and right in a right-to-left paragraph, and a
    // left-aligned Arabic line would land on the right.
    const Qt::Alignment align = block.align == Align::center ? Qt::AlignHCenter
                                : block.align == Align::left ? Qt::AlignLeft | Qt::AlignAbsolute
                                                             : Qt::AlignRight | Qt::AlignAbsolute;
    format.setAlignment(align);
    cursor.setBlockFormat(format);
    for (const Span &span : block.spans) {
        QTextCharFormat chars;
        chars.setFont(spanFont(span, fonts));
        chars.setForeground(Qt::black);
        cursor.insertText(span.text, chars);
    }
    doc->documentLayout()->documentSize(); // lays the text out
    return doc;
}

// One block per line of the paragraph, so that a long paragraph runs on to the next page.
QList<pdf_layout::Block> paragraphLines(const std::shared_ptr<QTextDocument> &doc)
{
    QList<pdf_layout::Block> lines;
    // Reads only the first text block. insertText starts a new one at a newline, and convertDelta
    // has already split the text there.
    const QTextBlock textBlock = doc->firstBlock();
    const QTextLayout *layout = textBlock.layout();
    const QRectF bounds = doc->documentLayout()->blockBoundingRect(textBlock);
    const int count = layout->lineCount();
    for (int i = 0; i < count; ++i) {
        // A slice runs from its line's top to the next line's top, the first starting at 0 and the
        // last ending at the document's height, so nothing falls between them. Lines at 0, 25 and
        // 50 in a document 75 high give three slices of 25.
        const double top = i == 0 ? 0 : bounds.top() + layout->position().y() + layout->lineAt(i).y();
        const double bottom = i + 1 < count ? bounds.top() + layout->position().y() + layout->lineAt(i + 1).y() : doc->size().height();
        const double height = std::max(0.0, bottom - top);
        // Each line's closure holds a share of the same document, which therefore lives until the
        // last of the blocks is gone.
        lines << pdf_layout::Block{[height](double) { return height; },
                                   [doc, top, height](QPainter &p, const QRectF &r) {
                                       p.save();
                                       // Shifts the whole document so that this slice falls on its
                                       // place: a slice starting at 25 and placed at y 300 moves
                                       // it by 275. drawContents clips to the slice, so
                                       // neighbouring lines are not drawn again.
                                       p.translate(r.left(), r.top() - top);
                                       doc->drawContents(&p, QRectF(0, top, r.width(), height));
                                       p.restore();
                                   }};
    }
    return lines;
}

pdf_layout::Block rule()
{
    return {[](double) { return kRuleHeight; },
            [](QPainter &p, const QRectF &r) {
                p.setPen(QPen(Qt::black, 0.5));
                // The line runs through the middle of the 9-point block, leaving about 4.5 points
                // free above and below.
                const double y = r.center().y();
                p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
            }};
}

pdf_layout::Block centredLine(const QString &text, const QFont &font, const QColor &color, QPagedPaintDevice *device)
{
    const double height = QFontMetricsF(font, device).height();
    return {[height](double) { return height; },
            [text, font, color](QPainter &p, const QRectF &r) {
                p.setFont(font);
                p.setPen(color);
                // Text wider than the page's content is cut with an ellipsis, since the block has
                // the height of one line.
                const QString shown = QFontMetricsF(font, p.device()).elidedText(text, Qt::ElideRight, r.width());
                // In the direction of its own text, whatever the page's.
                const int direction = bidi::directionOf(text) == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
                p.drawText(r, int(Qt::AlignHCenter | Qt::AlignVCenter) | direction, shown);
            }};
}

// The photo centred, 220 points wide, or smaller when it would not fit on one page.
std::optional<pdf_layout::Block> imageBlock(const QByteArray &bytes, double maxHeight)
{
    QImage image = QImage::fromData(bytes);
    if (image.isNull())
        return std::nullopt;
    double width = kImageWidth;
    // Scales the height by the same factor as the width: a 400 by 300 image becomes 220 by 165.
    double height = kImageWidth * image.height() / image.width();
    const double room = maxHeight - 2 * kImageMargin;
    // The image is drawn in one piece, so it has to fit the page body with its margins. With 800
    // available, the room is 784; a 400 by 2000 image would be 1100 high and shrinks to 156.8 by
    // 784.
    if (height > room) {
        width = width * room / height;
        height = room;
    }
    return pdf_layout::Block{[height](double) { return height + 2 * kImageMargin; },
                             [image, width, height](QPainter &p, const QRectF &r) {
                                 const QRectF box(r.center().x() - width / 2, r.top() + kImageMargin, width, height);
                                 p.drawImage(box, image);
                             }};
}

} // namespace

Span buildTextSpan(const QString &text, const kit::Json &attributes)
{
    Span span;
    span.text = listMark(attributes) + text;
    const QString size = textOf(attributes, "size");
    span.size = size == QLatin1String("small") ? 11 : size == QLatin1String("large") ? 18 : size == QLatin1String("huge") ? 24 : kBaseSize;
    // A header level overrides the named size and forces bold: level 1 gives 22, level 2 gives 20,
    // level 3 gives 18.
    if (const std::optional<int> level = headerLevel(attributes)) {
        span.size = 24 - 2 * *level;
        span.bold = true;
    }
    // "bold" can only add weight; a false value does not undo a header's.
    if (isTrue(attributes, "bold"))
        span.bold = true;
    span.italic = isTrue(attributes, "italic");
    span.underline = isTrue(attributes, "underline");
    return span;
}

QList<TextBlock> convertDelta(const kit::Json &operations)
{
    QList<TextBlock> blocks;
    // The alignment outlives the operation that sets it, until another one names left, center or
    // right. `spans` likewise collects one line across several operations until a newline ends it.
    Align align = Align::right;
    QList<Span> spans;
    if (!operations.is_array())
        return blocks;
    for (const kit::Json &op : operations) {
        if (!op.is_object())
            continue;
        const auto insert = op.find("insert");
        // An insert that is not text, such as an embedded object, is passed over.
        if (insert == op.end() || !insert->is_string())
            continue;
        const auto found = op.find("attributes");
        const kit::Json attributes = found != op.end() && found->is_object() ? *found : kit::Json::object();
        if (attributes.contains("align")) {
            const QString value = textOf(attributes, "align");
            KIT_LOG(lcAttachmentPdf, QStringLiteral("Align: ") + (value.isNull() ? kit::fromStd(attributes["align"].dump()) : value),
                    kit::fromStd(insert->get<std::string>()));
            if (value == QLatin1String("center"))
                align = Align::center;
            else if (value == QLatin1String("left"))
                align = Align::left;
            else if (value == QLatin1String("right"))
                align = Align::right;
        }
        // Every newline gives one piece more: "one\ntwo" closes the line "one" and leaves "two"
        // open for the next operation, and a lone "\n" gives two empty pieces, a line end without
        // text.
        const QStringList pieces = kit::fromStd(insert->get<std::string>()).split(QLatin1Char('\n'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (!pieces.at(i).isEmpty())
                spans << buildTextSpan(pieces.at(i), attributes);
            if (i + 1 == pieces.size())
                break;
            // The piece ends a line: the line's own attributes are this operation's.
            if (!spans.isEmpty()) {
                // The header level can arrive with the newline, after the line's spans were built,
                // so their sizes are set again here.
                if (const std::optional<int> level = headerLevel(attributes)) {
                    for (Span &span : spans) {
                        span.size = 24 - 2 * *level;
                        span.bold = true;
                    }
                }
                spans.first().text.prepend(listMark(attributes));
                blocks << TextBlock{spans, align};
                spans.clear();
            }
            // Added for an empty line too: "a\n\nb" becomes a, gap, gap, b.
            blocks << TextBlock{{}, align, kLineGap};
        }
    }
    // Text after the last newline still becomes a paragraph, with no gap behind it.
    if (!spans.isEmpty())
        blocks << TextBlock{spans, align};
    return blocks;
}

// Keeps the proportions at a width of 250: 1000 by 750 becomes 250 by 188, from 187.5 rounded.
// Narrower pictures are enlarged. An empty or unknown size gives an invalid QSize, which the
// caller tests.
QSize resizedSize(QSize original)
{
    if (original.width() <= 0 || original.height() <= 0)
        return {};
    return {kTargetWidth, int(std::lround(double(original.height()) * kTargetWidth / original.width()))};
}

// Every failure here returns the input bytes unchanged, so the caller cannot tell from the result
// alone whether the photo was shrunk.
QByteArray processImageInBackground(const QByteArray &bytes)
{
    QBuffer input;
    input.setData(bytes);
    input.open(QIODevice::ReadOnly);
    QImageReader reader(&input);
    const QSize target = resizedSize(reader.size());
    if (!target.isValid())
        return bytes;
    // The decoder shrinks while it decodes (a JPEG skips most of its coefficients).
    reader.setScaledSize(target);
    QImage image = reader.read();
    if (image.isNull())
        return bytes;
    // Catches a decoder that did not deliver the requested size. The aspect ratio can be ignored
    // because `target` already has the right proportions.
    if (image.size() != target)
        image = image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QByteArray out;
    QBuffer output(&out);
    output.open(QIODevice::WriteOnly);
    // The result is JPEG whatever came in, so transparency is not kept.
    QImageWriter writer(&output, "jpeg");
    writer.setQuality(85);
    if (!writer.write(image))
        return bytes;
    return out;
}

QSizeF pageSizePoints()
{
    return {kA4Width, kA4Height};
}

int paint(QPagedPaintDevice *device, const Document &document)
{
    if (document.fonts.regular.isEmpty())
        throw std::runtime_error("the document font is not loaded");
    const QSizeF page = pageSizePoints();
    const double width = page.width() - 2 * kMargin;
    const QFont heading = headingFont(document.fonts);
    const double headingHeight = QFontMetricsF(heading, device).height();
    const double headerHeight = headingHeight + kRuleHeight + 5;
    // The title band is repeated on each page, so its height comes off the room for content
    // everywhere. Images are limited to this same height.
    const double bodyHeight = page.height() - 2 * kMargin - headerHeight;

    QList<pdf_layout::Block> blocks;
    for (const TextBlock &text : document.text) {
        if (text.isGap())
            blocks << pdf_layout::gap(text.gap);
        else
            blocks << paragraphLines(layoutParagraph(text, document.fonts, width, device));
    }
    QList<pdf_layout::Block> images;
    for (qsizetype i = 0; i < document.images.size(); ++i) {
        // A picture that cannot be decoded is logged, counting from 1, and left out; the rest of
        // the document is still produced.
        if (std::optional<pdf_layout::Block> block = imageBlock(document.images.at(i), bodyHeight))
            images << *block;
        else
            KIT_LOG(lcAttachmentPdf, QStringLiteral("Error processing one image: ") +
                                         QStringLiteral("image %1 is in no format the document can show").arg(i + 1));
    }
    if (!images.isEmpty())
        blocks << pdf_layout::gap(kLineGap) << images;
    // The closing note is part of the flow, so it follows the last content and is not tied to the
    // foot of the page.
    blocks << pdf_layout::gap(20) << rule() << centredLine(kEndNote, noteFont(document.fonts), kNoteGrey, device);

    int pageCount = 1;
    const QList<pdf_layout::Placed> placed = pdf_layout::paginate(blocks, kMargin, kMargin + headerHeight, width, bodyHeight, &pageCount);

    QPainter painter(device);
    pdf_layout::preparePainter(painter, device, Qt::RightToLeft);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QString title = document.title.isEmpty() ? kUntitled : document.title;
    const pdf_layout::Block titleLine = centredLine(title, heading, Qt::black, device);
    const pdf_layout::Block titleRule = rule();
    const auto paintHeader = [&] {
        titleLine.paint(painter, QRectF(kMargin, kMargin, width, headingHeight));
        titleRule.paint(painter, QRectF(kMargin, kMargin + headingHeight, width, kRuleHeight));
    };
    int current = 0;
    // The device starts with its first page open, so that page's header is drawn here and the
    // later ones after newPage().
    paintHeader();
    for (const pdf_layout::Placed &p : placed) {
        // Page numbers count from 0, and the device cannot go back, so the blocks have to come in
        // page order.
        while (current < p.page) {
            device->newPage();
            ++current;
            paintHeader();
        }
        p.block->paint(painter, p.rect);
    }
    return pageCount;
}

void write(const QString &path, const Document &document)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit; if paint
    // throws, a file already at `path` stays as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(("cannot write " + QFileInfo(path).fileName() + ": " + file.errorString()).toStdString());
    {
        // The inner scope destroys the writer before commit, so that the PDF is complete by the
        // time the file takes its final name.
        QPdfWriter writer(&file);
        writer.setResolution(72);
        writer.setTitle(document.title.isEmpty() ? kUntitled : document.title);
        // The device has no margins of its own because paint adds kMargin itself; otherwise the
        // content would be inset twice.
        writer.setPageLayout(QPageLayout(QPageSize(pageSizePoints(), QPageSize::Point), QPageLayout::Portrait, QMarginsF()));
        paint(&writer, document);
    }
    if (!file.commit())
        throw std::runtime_error(("cannot write " + QFileInfo(path).fileName() + ": " + file.errorString()).toStdString());
}

// Replaces separators and control characters one for one: "a/b\c" becomes "a_b_c". An empty name,
// "." and ".." give a null string, so the caller has to supply another name.
QString fileSystemName(const QString &typed)
{
    QString name = typed;
    for (QChar &c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return {};
    return name;
}


} // namespace attachment_pdf
