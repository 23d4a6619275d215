#include "support/quick_items.h"

#include <QQuickItem>

namespace test {

QQuickItem *visibleItemWhere(QQuickItem *root, const std::function<bool(QQuickItem *)> &matches)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (matches(child))
            return child;
        if (QQuickItem *found = visibleItemWhere(child, matches))
            return found;
    }
    return nullptr;
}

QQuickItem *visibleItem(QQuickItem *root, const QString &name)
{
    return visibleItemWhere(root, [&](QQuickItem *item) { return item->objectName() == name; });
}

QList<QQuickItem *> visibleItems(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    for (QQuickItem *child : root->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == name)
            found << child;
        found << visibleItems(child, name);
    }
    return found;
}

} // namespace test
