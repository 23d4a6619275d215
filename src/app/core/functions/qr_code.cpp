/*
 * Encodes the text into a grid of modules, then paints the dark ones over a filled square image.
 */
#include "app/core/functions/qr_code.h"

#include <QPainter>
#include <QRect>
#include <qrencode.h>

namespace qr {

std::optional<QImage> draw(const QString &text, int size, int quiet, const QColor &background)
{
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library pick the smallest version that fits. The returned code must be
    // released with QRcode_free.
    QRcode *code = QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_L);
    if (!code)
        return std::nullopt;
    const int modules = code->width;
    const int inner = size - 2 * quiet;
    QImage image(size, size, QImage::Format_RGBA8888);
    image.fill(background);
    QPainter painter(&image);
    // Scaling each edge, not a module width, leaves no gaps: 21 modules over 100 pixels have edges
    // at 0, 4, 9 and so on up to 100.
    auto edge = [modules, inner, quiet](int i) { return quiet + i * inner / modules; };
    for (int row = 0; row < modules; ++row) {
        for (int col = 0; col < modules; ++col) {
            // The lowest bit marks a dark module. QRect includes its bottom-right corner, hence
            // the 1 taken off.
            if (code->data[row * modules + col] & 1)
                painter.fillRect(QRect(QPoint(edge(col), edge(row)), QPoint(edge(col + 1) - 1, edge(row + 1) - 1)), Qt::black);
        }
    }
    painter.end();
    QRcode_free(code);
    return image;
}

} // namespace qr
