/*
 * Sets blocks out as rectangles on numbered pages, and supplies the font and text drawing for
 * them. Units are points throughout, so preparePainter has to scale the painter before anything
 * placed by paginate is painted. The placed entries point into the caller's block list, which must
 * outlive them unchanged.
 */
#include "app/core/services/pdf_layout.h"

#include "app/core/services/pdf_generator_service.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace pdf_layout {

QFont font(double pointSize, bool bold)
{
    QFont f(PdfGeneratorService::fontFamily());
    // One pixel equals one point once the painter is scaled. Sizes round to whole pixels, at least
    // 1, because Qt refuses zero.
    f.setPixelSize(std::max(1, int(std::lround(pointSize))));
    f.setBold(bold);
    return f;
}

double textHeight(double size)
{
    return QFontMetricsF(font(size)).height();
}

void drawText(QPainter &p, const QRectF &rect, const QString &text, double size, Qt::Alignment align, const QColor &color, bool bold)
{
    p.setFont(font(size, bold));
    p.setPen(color);
    p.drawText(rect, int(align | Qt::AlignVCenter), text);
}

Block gap(double height)
{
    return {[height](double) { return height; }, [](QPainter &, const QRectF &) {}};
}

void preparePainter(QPainter &painter, QPaintDevice *device, Qt::LayoutDirection direction)
{
    if (!painter.isActive())
        throw std::runtime_error("the device cannot be painted on");
    const double scale = device->logicalDpiX() / 72.0;
    painter.scale(scale, scale);
    painter.setLayoutDirection(direction);
    painter.setRenderHint(QPainter::Antialiasing);
}

QList<Placed> paginate(const QList<Block> &blocks, double left, double top, double width, double bodyHeight, int *pageCount)
{
    QList<Placed> placed;
    placed.reserve(blocks.size());
    int page = 0;
    double y = 0;
    for (const Block &block : blocks) {
        const double h = block.height(width);
        // With a body of 700, y 650 and h 80, the block opens the next page. At y 0 an oversized
        // block stays, avoiding an empty page.
        if (bodyHeight > 0 && y + h > bodyHeight && y > 0) {
            ++page;
            y = 0;
        }
        double at = y;
        if (block.flexibleSpaceBefore && bodyHeight > 0)
            at = std::max(y, bodyHeight - h);
        placed << Placed{page, QRectF(left, top + at, width, h), &block};
        y = at + h;
    }
    *pageCount = page + 1;
    return placed;
}

} // namespace pdf_layout
