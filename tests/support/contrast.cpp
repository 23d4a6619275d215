/*
 * Computes how readable text is from the live item tree. For a text, the painted ancestors are
 * gathered down to the first opaque one, then blended from the bottom up into candidate grounds,
 * and the text's colour is measured against each. The same reading of an item's paint decides
 * whether a text over a decoration has an opaque ground of its own.
 */
#include "support/contrast.h"

#include "support/quick_items.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <algorithm>
#include <cmath>

namespace test {

namespace {

double channel(double c)
{
    // Undoes the sRGB encoding, since luminance is a weighted sum of linear light: 0.5 becomes
    // about 0.214.
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// The colours one item paints behind what it holds: a control's background item, a
// rectangle's gradient stops or its colour; none for an item that paints nothing.
QList<QColor> paintOf(const QQuickItem *item)
{
    if (!item->isVisible())
        return {};
    // A background that paints nothing falls through to the item's own gradient or colour.
    if (const auto *background = item->property("background").value<QQuickItem *>())
        if (!paintOf(background).isEmpty())
            return paintOf(background);
    if (QObject *gradient = item->property("gradient").value<QObject *>()) {
        QList<QColor> stops;
        for (QObject *stop : gradient->children())
            if (stop->property("color").isValid())
                stops << stop->property("color").value<QColor>();
        if (!stops.isEmpty())
            return stops;
    }
    if (item->inherits("QQuickRectangle")) {
        const QColor colour = item->property("color").value<QColor>();
        // A fully transparent rectangle counts as unpainted, so the search for a ground goes on
        // beneath it.
        if (colour.alpha() > 0)
            return {colour};
    }
    return {};
}

} // namespace

double luminance(const QColor &c)
{
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor over(const QColor &top, const QColor &bottom, double opacity)
{
    // The result is opaque, as the next blend needs: black at opacity 0.5 over white gives 0.5 in
    // each channel.
    const double a = top.alphaF() * opacity;
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)), float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

QList<QColor> groundsOf(const QQuickItem *item, const QColor &window)
{
    // The layers from the nearest down to the first opaque one.
    QList<QPair<QList<QColor>, double>> layers;
    for (const QQuickItem *under = item->parentItem(); under; under = under->parentItem()) {
        const QList<QColor> paint = paintOf(under);
        if (paint.isEmpty())
            continue;
        layers << qMakePair(paint, under->opacity());
        // One translucent stop, or an item opacity below 1, lets lower layers show, so the walk
        // must continue.
        const bool opaque = std::all_of(paint.begin(), paint.end(), [&](const QColor &c) { return c.alpha() == 255; }) && under->opacity() == 1;
        if (opaque)
            break;
    }
    QList<QColor> grounds{window};
    // Layers were gathered nearest first, so they are blended in reverse. Each ground so far is
    // combined with each colour of the layer: two translucent two-stop gradients over the window
    // give 4 grounds.
    for (auto layer = layers.crbegin(); layer != layers.crend(); ++layer) {
        QList<QColor> next;
        for (const QColor &below : std::as_const(grounds))
            for (const QColor &paint : layer->first)
                next << over(paint, below, layer->second);
        grounds = next;
    }
    return grounds;
}

QList<QQuickItem *> visibleTexts(QQuickItem *root)
{
    QList<QQuickItem *> out;
    // A null root gives an empty list, and a hidden child is skipped with its whole subtree.
    for (QQuickItem *child : root ? root->childItems() : QList<QQuickItem *>{}) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText") && !child->property("text").toString().isEmpty())
            out << child;
        out << visibleTexts(child);
    }
    return out;
}

bool isIcon(const QQuickItem *text)
{
    return text->property("followsReadingDirection").isValid();
}

double textContrast(const QQuickItem *text, const QColor &window)
{
    // 21 is the highest possible ratio (1.05 / 0.05, white on black), so it serves as the starting
    // minimum.
    double lowest = 21;
    const QColor colour = text->property("color").value<QColor>();
    // Translucent text is blended with each ground first, so the ratio is that of the colour seen.
    for (const QColor &ground : groundsOf(text, window))
        lowest = std::min(lowest, contrastRatio(over(colour, ground, text->opacity()), ground));
    return lowest;
}

QList<QQuickItem *> textsOverDecorations(QQuickItem *page)
{
    QList<QRectF> shapes;
    if (page && page->window())
        for (QQuickItem *shape : visibleItems(page->window()->contentItem(), QStringLiteral("decoration")))
            shapes << shape->mapRectToScene(shape->boundingRect());
    // The walk stops before the page, whose own paint therefore doesn't count as the text's
    // ground.
    const auto onOpaqueGround = [page](const QQuickItem *text) {
        for (const QQuickItem *under = text->parentItem(); under && under != page; under = under->parentItem()) {
            const QList<QColor> paint = paintOf(under);
            if (!paint.isEmpty() && under->opacity() == 1
                && std::all_of(paint.begin(), paint.end(), [](const QColor &c) { return c.alpha() == 255; }))
                return true;
        }
        return false;
    };
    QList<QQuickItem *> bare;
    for (QQuickItem *text : visibleTexts(page)) {
        // Shapes and texts can sit in different branches of the tree, so both are compared in
        // scene coordinates.
        const QRectF area = text->mapRectToScene(text->boundingRect());
        if (std::any_of(shapes.begin(), shapes.end(), [&](const QRectF &shape) { return shape.intersects(area); }) && !onOpaqueGround(text))
            bare << text;
    }
    return bare;
}

} // namespace test
