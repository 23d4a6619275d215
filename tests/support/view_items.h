#pragma once
// Finding what a screen shows, for view tests.
#include <QQuickItem>
#include <QString>

namespace test {

// The first visible item of that name below `root` (popups included when `root` is the
// window's content item), or nullptr.
inline QQuickItem *visibleItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem *found = visibleItem(child, name))
            return found;
    }
    return nullptr;
}

} // namespace test
