#pragma once
// Draws a list of print lines into one picture exactly as wide as the printer's head:
// 576 dots for 80 mm paper, 384 dots for any other paper. Every text line is laid out once
// (Qt shapes Arabic and mixed text right to left) and painted from that layout.
#include "app/core/printing/models/print_line.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QTextLayout>
#include <memory>
#include <optional>

class RasterReceiptRenderer
{
public:
    struct Page {
        int width;         // canvas width in dots
        int printable;     // printable width
        int margin;        // side margin
        int contentWidth;  // width - 2 * margin
        static constexpr int topMargin = 12;
        static constexpr int bottomMargin = 12;
        static Page forPaper(int paperSize);
    };

    // A line as laid out: its place on the page and what is drawn there.
    struct ProcessedLine {
        const PrintLine *line = nullptr;
        std::shared_ptr<QTextLayout> text;  // none for picture lines and empty text
        QImage picture;                     // none for text lines
        QRectF rect;                        // where it is drawn (x from its alignment, y from the lines above)
        int wrappedLines = 0;               // text lines after wrapping and the line limit
    };

    struct Layout {
        Page page;
        QList<ProcessedLine> lines;
        double height = 0;  // document height before rounding up to a whole dot
    };

    // The first pass: pictures decoded, texts laid out, every line placed. `lines` must
    // outlive the result.
    Layout layOut(const QList<PrintLine> &lines, int paperSize) const;
    // The second pass: a white RGBA8888 picture of the page width with every line painted.
    // Fails with "Failed to capture Canvas" when the picture cannot be made.
    QImage paint(const Layout &layout) const;
    // Both passes.
    QImage render(const QList<PrintLine> &lines, int paperSize) const;

    // The picture in a base64 text (the part after the last comma, so data URLs work), by
    // strict decoding; none when it is not base64 or not a picture.
    static std::optional<QImage> decodeBase64Image(const QString &text);
    // A 300 x 300 QR code (error correction level L) of the text; none when it cannot be
    // encoded.
    static std::optional<QImage> renderQrFromText(const QString &text);
    // What a line's QR data draws: the picture it holds as base64, else a QR code of it; none
    // when it is neither (empty, or too long for a code). Every view of a receipt that shows
    // the code draws it with this, as the paper does.
    static std::optional<QImage> qrPicture(const QString &qrData);

    // Arabic-capable family first, then the fallbacks (Latin, the rule characters, any).
    static QStringList fontFamilies();
};
