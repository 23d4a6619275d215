// The renderer's line model: where each kind of line lands, how tall it is and how it
// wraps. Positions and sizes only; glyph pixels are the font's business.
#include "app/core/printing/renderers/raster_receipt_renderer.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Builds the standard text line of these tests. Unless a case overrides them, the font size of 20
// and the line height of 1.1 give 20 * 1.1 = 22 dots for one wrapped line, which is where the 22s
// in the expected heights come from. An empty maxLines leaves the wrapping unlimited.
PrintLine textLine(const QString &text, PrintAlign align = PrintAlign::right, double gap = 0,
                   std::optional<int> maxLines = std::nullopt, double lineHeight = 1.1, int size = 20)
{
    PrintLine line;
    line.text = text;
    line.style.fontSize = size;
    line.style.weight = 700;
    line.style.lineHeight = lineHeight;
    line.align = align;
    line.gapAfter = gap;
    line.maxLines = maxLines;
    return line;
}

// Only the size of these pictures matters to the layout. The black fill merely gives every pixel a
// defined value, since a new QImage is uninitialised.
QImage solid(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

// The buffer writes straight into the byte array, so the array is declared first and outlives it.
// The result is bare base64; a caller that wants a data URL puts the prefix in front itself.
QString pngBase64(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(png.toBase64());
}

// Has to be long enough for more than two lines even at the wide content width of 548 dots,
// because the tests below compare a limit of 2 with the unlimited wrapping.
const QString kLongArabic = QStringLiteral(
    "منتج تجريبي طويل الاسم جداً يحتاج إلى عدة أسطر عند الطباعة على ورق حراري ضيق من أجل اختبار الالتفاف "
    "والقص بعلامة الحذف في نهاية السطر الأخير المسموح به من الأسطر الملتفة");

TEST(RasterReceiptRendererTest, PageGeometryByPaperSize)
{
    // The content width is the paper width less both side margins: 576 - 2 * 14 = 548 and 384 - 2
    // * 10 = 364. Of the sizes tried only 80 gets the wide page; 72 and even 0 share the geometry
    // of 58.
    struct Case {
        int paper, width, margin, content;
    } cases[] = {{80, 576, 14, 548}, {58, 384, 10, 364}, {72, 384, 10, 364}, {0, 384, 10, 364}};
    const RasterReceiptRenderer renderer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.paper);
        const auto page = RasterReceiptRenderer::Page::forPaper(c.paper);
        EXPECT_EQ(page.width, c.width);
        EXPECT_EQ(page.margin, c.margin);
        EXPECT_EQ(page.contentWidth, c.content);
        // An empty document is a white strip of the two margins.
        const QImage empty = renderer.render({}, c.paper);
        // 24 is 12 dots above and 12 below. These vertical margins are the same on both papers,
        // although the side margins are 14 and 10.
        EXPECT_EQ(empty.size(), QSize(c.width, 24));
        EXPECT_EQ(empty.format(), QImage::Format_RGBA8888);
        EXPECT_EQ(empty.devicePixelRatio(), 1.0);
        EXPECT_EQ(empty.pixel(c.width / 2, 12), qRgb(255, 255, 255));
    }
}

TEST(RasterReceiptRendererTest, LineModel)
{
    PrintLine logo;
    // Wider than the 548 dots of content, so it is shrunk by 548 / 600 and its height becomes
    // 109.6. This is the one case whose height is not whole.
    logo.image = solid(600, 120);
    logo.align = PrintAlign::center;
    PrintLine qr;
    qr.qrData = QStringLiteral("INV-1|2024-03-05|115.00|15.00");
    qr.align = PrintAlign::center;
    PrintLine embedded;  // a data URL holding a small picture: drawn as it is
    // Travels in the same member as QR text, but is placed at its own 100 by 40 dots and not at
    // the 250 by 250 of a generated code.
    embedded.qrData = QStringLiteral("data:image/png;base64,") + pngBase64(solid(100, 40));
    embedded.align = PrintAlign::left;
    PrintLine notAPicture;  // neither base64 nor encodable (too long for any QR version)
    notAPicture.qrData = QString(8000, QLatin1Char('x'));
    // The gap counts even when the line itself has no height: the next line must start at 12 + 0 +
    // 5 = 17.
    notAPicture.gapAfter = 5;
    PrintLine ltr = textLine(QStringLiteral("Qty  Unit Price  Line Total"), PrintAlign::left, 3);
    ltr.textDirection = Qt::LeftToRight;

    // Positions that depend on measured text are left unchecked with -1, so the table holds for
    // whatever font is installed. The spacer can be checked: centred with no width, it sits in the
    // middle of the content, at 14 + 548 / 2 = 288.
    struct Case {
        const char *name;
        PrintLine line;
        double x, width, height;  // a negative x or width: not checked; a negative height: 22 a wrapped line
        int wrapped;              // negative: more than 2
        bool picture;
    } cases[] = {
        {"right text ends at the content edge", textLine(QStringLiteral("Total")), -1, -1, 22, 1, false},
        {"empty text is a spacer", textLine(QString(), PrintAlign::center, 8), 14 + 274, 0, 0, 0, false},
        {"factor 1.15 on 44 dots", textLine(QStringLiteral("متجر"), PrintAlign::center, 0, {}, 1.15, 44), -1, -1, 44 * 1.15, 1, false},
        {"wide logo scaled to the content", logo, 14, 548, 120 * 548.0 / 600, 0, true},
        {"QR of plain text, centred", qr, 14 + (548 - 250) / 2.0, 250, 250, 0, true},
        {"embedded picture", embedded, 14, 100, 40, 0, true},
        {"unusable QR falls back to its empty text", notAPicture, -1, 0, 0, 0, false},
        {"long text wraps at the content width", textLine(kLongArabic), 14, 548, -1, -1, false},
        {"line limit of 2", textLine(kLongArabic, PrintAlign::right, 0, 2), 14, 548, 44, 2, false},
        {"left-to-right text at the left margin", ltr, 14, -1, 22, 1, false},
    };
    const RasterReceiptRenderer renderer;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second line is a probe. Its top shows how far the first one moved the flow on, and
        // its own 22 dots enter the total height.
        const QList<PrintLine> lines{c.line, textLine(QStringLiteral("next"))};
        const auto layout = renderer.layOut(lines, 80);
        ASSERT_EQ(layout.lines.size(), 2);
        const auto &placed = layout.lines[0];
        EXPECT_EQ(placed.rect.top(), 12);
        if (c.x >= 0) {
            EXPECT_DOUBLE_EQ(placed.rect.left(), c.x);
        }
        if (c.width >= 0) {
            EXPECT_DOUBLE_EQ(placed.rect.width(), c.width);
        }
        if (c.wrapped < 0) {
            EXPECT_GT(placed.wrappedLines, 2);
        } else {
            EXPECT_EQ(placed.wrappedLines, c.wrapped);
        }
        // For the unlimited text the number of lines depends on the font, so the height is derived
        // from the count the layout reports: 5 lines would have to be 110 dots tall.
        const double height = c.height < 0 ? 22.0 * placed.wrappedLines : c.height;
        EXPECT_NEAR(placed.rect.height(), height, 1e-9);
        EXPECT_EQ(!placed.picture.isNull(), c.picture);
        // The next line starts below this one and its gap.
        EXPECT_NEAR(layout.lines[1].rect.top(), 12 + height + c.line.gapAfter, 1e-9);
        // Top margin, first line, its gap, the probe line and the bottom margin. For the wide logo
        // that is 12 + 109.6 + 0 + 22 + 12 = 155.6.
        EXPECT_NEAR(layout.height, 12 + height + c.line.gapAfter + 22 + 12, 1e-9);
        // A fractional height is rounded up so that the last row is not cut: 155.6 gives 156 rows.
        // The small subtraction keeps floating-point noise just above a whole number from adding a
        // row.
        EXPECT_EQ(renderer.paint(layout).height(), int(std::ceil(layout.height - 1e-9)));
    }

    // "Total" aligned right ends at x = 14 + 548.
    const QList<PrintLine> total{textLine(QStringLiteral("Total"))};
    EXPECT_DOUBLE_EQ(renderer.layOut(total, 80).lines[0].rect.right(), 562);
    // On the narrow paper the same edge lies at 10 + 364 = 374.
    EXPECT_DOUBLE_EQ(renderer.layOut(total, 58).lines[0].rect.right(), 374);
}

TEST(RasterReceiptRendererTest, LineLimitEndsTheLastLineWithTheEllipsis)
{
    const RasterReceiptRenderer renderer;
    // Both directions run through the same checks, since the ellipsis belongs at the end of the
    // text in reading order, whichever side of the paper that is.
    for (Qt::LayoutDirection direction : {Qt::RightToLeft, Qt::LeftToRight}) {
        PrintLine line = textLine(direction == Qt::RightToLeft ? kLongArabic
                                                               : QStringLiteral("A very long product name ").repeated(8),
                                  PrintAlign::right, 0, 2);
        line.textDirection = direction;
        const QList<PrintLine> lines{line};
        const auto layout = renderer.layOut(lines, 58);
        const auto &placed = layout.lines[0];
        // Stops the test here if there are not two lines, because lineAt(1) below needs a second
        // one.
        ASSERT_EQ(placed.wrappedLines, 2);
        ASSERT_EQ(placed.text->lineCount(), 2);
        // The comparison is on the stored string, whose end is the logical end, so it holds for
        // Arabic as well as for English.
        EXPECT_TRUE(placed.text->text().endsWith(QStringLiteral("…")));
        // The width is measured with the ellipsis already in place, so the shortened text must
        // leave room for it within the 364 dots.
        EXPECT_LE(placed.text->lineAt(1).naturalTextWidth(), 364);
        // Without the limit the same text needs more lines.
        line.maxLines.reset();
        const QList<PrintLine> unlimited{line};
        EXPECT_GT(renderer.layOut(unlimited, 58).lines[0].wrappedLines, 2);
    }
}

TEST(RasterReceiptRendererTest, QrAndBase64Decoding)
{
    EXPECT_TRUE(RasterReceiptRenderer::decodeBase64Image(pngBase64(solid(3, 2))).has_value());
    // Whatever stands before the comma is dropped and outer spaces are ignored, so the prefix need
    // not be a proper data URL.
    EXPECT_EQ(RasterReceiptRenderer::decodeBase64Image(QStringLiteral(" x,") + pngBase64(solid(3, 2)) + QStringLiteral(" "))->size(),
              QSize(3, 2));
    // Base64 of something that is no picture, text with characters outside base64, and nothing.
    for (const QString &text : {QStringLiteral("AQIDBAUGBwgJCgsMDQ4PEA=="), QStringLiteral("not*base64"), QString()})
        EXPECT_FALSE(RasterReceiptRenderer::decodeBase64Image(text).has_value()) << text.toStdString();

    // The same text was refused as a picture above. Here it is taken as plain text and encoded
    // without any attempt to decode it.
    const auto qr = RasterReceiptRenderer::renderQrFromText(QStringLiteral("AQIDBAUGBwgJCgsMDQ4PEA=="));
    ASSERT_TRUE(qr.has_value());
    // The size of the generated image, not of the printed one: the layout in LineModel places a
    // code at 250 dots.
    EXPECT_EQ(qr->size(), QSize(300, 300));
    // A dark first pixel also means that the image carries no white border of its own.
    EXPECT_EQ(qr->pixel(0, 0), qRgb(0, 0, 0));  // the finder pattern's corner
    EXPECT_FALSE(RasterReceiptRenderer::renderQrFromText(QString(8000, QLatin1Char('x'))).has_value());
}

} // namespace
