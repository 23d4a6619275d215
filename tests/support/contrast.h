#pragma once
// Readability of text as drawn: the WCAG contrast ratio of two colours, and the colours an
// item is drawn on, found from the items under it (a control's background, a rectangle's
// colour or each stop of its gradient), translucent layers laid over the ones below them.
#include <QColor>
#include <QList>

class QQuickItem;

namespace test {

// The relative luminance of an opaque colour: 0 for black to 1 for white.
double luminance(const QColor &colour);
// (L1 + 0.05) / (L2 + 0.05) of the relative luminances, the lighter first: 1 to 21.
double contrastRatio(const QColor &a, const QColor &b);
// `top` laid over the opaque `bottom` with its alpha (times `opacity`).
QColor over(const QColor &top, const QColor &bottom, double opacity = 1);
// The opaque colours `item` may stand on (several under a gradient), with `window` at the
// very bottom.
QList<QColor> groundsOf(const QQuickItem *item, const QColor &window);
// The lowest contrast of a text item's colour against its grounds.
double textContrast(const QQuickItem *text, const QColor &window);
// Every visible text item with text under `root`, the texts of its controls included.
QList<QQuickItem *> visibleTexts(QQuickItem *root);
// An icon of the Material icon font (AppIcon) rather than words: a mark that needs 3:1, not 4.5:1.
bool isIcon(const QQuickItem *text);
// The visible texts below `page` that lie bare over one of the decorative background's filled
// shapes (items named "decoration" anywhere in the window): with no opaque ground of their
// own between them and the page, where a shape's bounds meet theirs.
QList<QQuickItem *> textsOverDecorations(QQuickItem *page);

} // namespace test
