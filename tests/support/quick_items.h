#pragma once
// Finding items of a drawn QML tree by their objectName.
#include <QString>

class QQuickItem;

namespace test {

// The first visible item of that name below `root` in the drawn tree (depth first, popups'
// items included when `root` is the window's content item); nullptr when there is none.
QQuickItem *visibleItem(QQuickItem *root, const QString &name);

} // namespace test
