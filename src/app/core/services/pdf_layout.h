#pragma once
// The pieces the PDF documents are laid out with: the document font at a size in points,
// text in a rectangle, and blocks of the body placed on pages one under the other.
#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <functional>

class QPainter;
class QPaintDevice;

namespace pdf_layout {

// The document font (Noto Sans Arabic) at `pointSize`, for a painter whose unit is a point.
QFont font(double pointSize, bool bold = false);
// The line height of the font at that size.
double textHeight(double size);
// One line of text in `rect`, vertically centred.
void drawText(QPainter &p, const QRectF &rect, const QString &text, double size, Qt::Alignment align, const QColor &color = Qt::black,
              bool bold = false);

// One block of the body: its height for a width, and how it paints in a rectangle.
struct Block {
    std::function<double(double width)> height;
    std::function<void(QPainter &, const QRectF &)> paint;
    // Placed at the bottom of the page it falls on (a closing line).
    bool flexibleSpaceBefore = false;
};

// Empty space.
Block gap(double height);

// Makes `painter`, just opened on `device`, draw in points (72 to the inch) whatever the
// device's resolution, with antialiasing, text running in `direction`. Throws
// std::runtime_error when the device cannot be painted on.
void preparePainter(QPainter &painter, QPaintDevice *device, Qt::LayoutDirection direction);

struct Placed {
    int page;
    QRectF rect;
    const Block *block;
};

// Places the blocks on pages whose body is `bodyHeight` high (0: one endless page), a block
// that does not fit going to the next page; `pageCount` receives the number of pages.
QList<Placed> paginate(const QList<Block> &blocks, double left, double top, double width, double bodyHeight, int *pageCount);

} // namespace pdf_layout
