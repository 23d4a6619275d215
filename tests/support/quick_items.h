#pragma once
// Finding items of a drawn QML tree by their objectName, or by what they show.
#include <QList>
#include <QSizeF>
#include <QString>
#include <functional>

class QQuickItem;

namespace test {

// The first visible item of that name below `root` in the drawn tree (depth first, popups'
// items included when `root` is the window's content item); nullptr when there is none.
QQuickItem *visibleItem(QQuickItem *root, const QString &name);
// Every visible item of that name below `root`, depth first (the rows of a list: sort them by
// position when the order matters).
QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &name);
// The texts of every visible item of that name below `root`, depth first, joined by " / ".
QString visibleTexts(QQuickItem *root, const QString &name);
// The first visible item below `root` that `matches` (its text, its icon), depth first.
QQuickItem *visibleItemWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches);

// How far, in window pixels, the drawn area of `list` ends above the top of `button`:
// negative when rows can lie under the button (at rest, or on their way when scrolled).
qreal roomAboveButton(QQuickItem *list, QQuickItem *button);

// Scrolls `list` (a ListView, a GridView or a Flickable over a column) to its end and returns
// how far, in window pixels, its last row then ends above the top of `button`: negative when
// the button covers part of it. A list whose rows do not fill it is measured as if they did
// (the room it leaves after them is the same), so a short list shows the fault as well.
qreal roomAboveButtonAtEnd(QQuickItem *list, QQuickItem *button);

// Which way the chevron drawn over `item` points, read from the window's picture: -1 to the
// left, 1 to the right, 0 when the picture does not tell (nothing drawn, or as much ink on
// either side). The tip of a chevron is the part of its middle rows that stands out from the
// ends of its arms, above and below.
int chevronPointing(QQuickItem *item);
// A month calendar's arrows as drawn: the previous month's at the start of the reading
// direction (the right in Arabic), the next month's at its end, each pointing out toward its
// own side. Empty when so, else what is drawn ("previous at the left pointing right").
QString monthArrowsFault(QQuickItem *previous, QQuickItem *next, bool rightToLeft);

// Waits until the one visible image below `root` whose source ends with `fileName` is drawn
// whole within its item in the picture's own proportions (`size`); empty then, else what is
// shown instead ("1 shown: 1224 x 918 painted in 1224 x 180").
QString waitForImageInProportion(QQuickItem *root, const QString &fileName, QSizeF size);

} // namespace test
