#pragma once
// Finding items of a drawn QML tree by their objectName, or by what they show.
#include <QList>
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
// The first visible item below `root` that `matches` (its text, its icon), depth first.
QQuickItem *visibleItemWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches);

} // namespace test
