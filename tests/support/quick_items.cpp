#include "support/quick_items.h"

#include "support/test_env.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QUrl>
#include <cmath>
#include <tuple>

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

qreal roomAboveButtonAtEnd(QQuickItem *list, QQuickItem *button)
{
    const auto real = [list](const char *name) { return list->property(name).toReal(); };
    const auto scrollToEnd = [&] {
        if (list->metaObject()->indexOfMethod("positionViewAtEnd()") >= 0) {
            QMetaObject::invokeMethod(list, "positionViewAtEnd");
            return;
        }
        const qreal start = real("originY") - real("topMargin");
        list->setProperty("contentY", qMax(start, real("originY") + real("contentHeight") + real("bottomMargin") - list->height()));
    };
    // A list view learns its rows' heights as it makes them: scroll until the end stays put.
    std::tuple<qreal, qreal, qreal> previous{-1, -1, -1};
    waitUntil([&] {
        scrollToEnd();
        QCoreApplication::processEvents();
        const std::tuple<qreal, qreal, qreal> now{real("contentY"), real("contentHeight"), real("originY")};
        const bool settled = now == previous;
        previous = now;
        return settled;
    });

    auto *content = list->property("contentItem").value<QQuickItem *>();
    qreal lastRowEnd = real("originY");
    for (QQuickItem *row : content ? content->childItems() : QList<QQuickItem *>()) {
        if (row->isVisible() && row->height() > 0)
            lastRowEnd = qMax(lastRowEnd, row->y() + row->height());
    }
    // Scrolled to the end of a full list, the content's end meets the list's bottom margin.
    const qreal contentEnd = real("originY") + real("contentHeight");
    const qreal rowEndInList = list->height() - real("bottomMargin") - (contentEnd - lastRowEnd);
    return button->mapToScene(QPointF()).y() - list->mapToScene(QPointF(0, rowEndInList)).y();
}

QString waitForImageInProportion(QQuickItem *root, const QString &fileName, QSizeF size)
{
    QStringList shown;
    bool fits = false;
    const std::function<void(QQuickItem *)> visit = [&](QQuickItem *item) {
        for (QQuickItem *child : item->childItems()) {
            if (!child->isVisible())
                continue;
            if (child->inherits("QQuickImage") && child->property("source").toUrl().toString().endsWith(fileName)) {
                const qreal width = child->property("paintedWidth").toReal();
                const qreal height = child->property("paintedHeight").toReal();
                const bool whole = width <= child->width() + 0.5 && height <= child->height() + 0.5;
                fits = whole && height > 0 && std::abs(width / height - size.width() / size.height()) < 0.02;
                shown << QStringLiteral("%1 x %2 painted in %3 x %4").arg(width).arg(height).arg(child->width()).arg(child->height());
            }
            visit(child);
        }
    };
    const bool done = waitUntil([&] {
        shown.clear();
        fits = false;
        if (root)
            visit(root);
        return shown.size() == 1 && fits;
    });
    return done ? QString() : QStringLiteral("%1 shown: %2").arg(shown.size()).arg(shown.join(QStringLiteral(" | ")));
}

} // namespace test
