#pragma once
// Finding the items of a running window by their objectName.
#include <QQuickItem>
#include <QString>

namespace test {

// The first visible item named `name` below `root`, popups included when `root` is the
// window's content item; null when there is none.
inline QQuickItem *findVisibleItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = findVisibleItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace test
