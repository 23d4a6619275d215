#include "app/core/utils/screen_popups.h"

#include <QMetaObject>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

void collectShown(QQuickItem *item, QList<QObject *> &out)
{
    // A popup declared in an item, or created with the item as its parent, is one of the
    // item's QObject children; its own content lives under its popup item in the overlay.
    const QObjectList children = item->children();
    for (QObject *child : children) {
        if (!child->inherits("QQuickPopup"))
            continue;
        if (child->property("visible").toBool())
            out << child;
        if (auto *content = child->property("contentItem").value<QQuickItem *>())
            collectShown(content->parentItem() ? content->parentItem() : content, out);
    }
    const QList<QQuickItem *> childItems = item->childItems();
    for (QQuickItem *child : childItems)
        collectShown(child, out);
}

// The drawers declared in `item` or inside it, shown or not, that a swipe from the window's edge
// pulls out.
void collectSwipeable(QQuickItem *item, QList<QObject *> &out)
{
    const QObjectList children = item->children();
    for (QObject *child : children) {
        if (!child->inherits("QQuickPopup"))
            continue;
        if (child->inherits("QQuickDrawer") && child->property("interactive").toBool() && child->property("dragMargin").toReal() > 0)
            out << child;
        if (auto *content = child->property("contentItem").value<QQuickItem *>())
            collectSwipeable(content->parentItem() ? content->parentItem() : content, out);
    }
    const QList<QQuickItem *> childItems = item->childItems();
    for (QQuickItem *child : childItems)
        collectSwipeable(child, out);
}

} // namespace

ScreenPopups::ScreenPopups(QObject *parent) : QObject(parent) {}

void ScreenPopups::setWindow(QQuickWindow *window)
{
    if (m_stack)
        disconnect(m_stack, nullptr, this, nullptr);
    m_stack = window ? window->findChild<QQuickItem *>(QStringLiteral("routeStack")) : nullptr;
    if (m_stack)
        connect(m_stack, SIGNAL(currentItemChanged()), this, SLOT(screenShown()));
}

QList<QObject *> ScreenPopups::shownPopupsUnder(QQuickItem *item)
{
    QList<QObject *> out;
    if (item)
        collectShown(item, out);
    return out;
}

QQuickItem *ScreenPopups::currentScreen() const
{
    return m_stack ? m_stack->property("currentItem").value<QQuickItem *>() : nullptr;
}

// The router tells before the window changes its screens: the screen on top is still the one
// being left.
void ScreenPopups::didPush(const kit::RouteEntry *, const kit::RouteEntry *) { leaveCurrentScreen(true); }

void ScreenPopups::didReplace(const kit::RouteEntry *, const kit::RouteEntry *) { leaveCurrentScreen(false); }

// A screen that goes back is destroyed with its popups.
void ScreenPopups::didPop(const kit::RouteEntry *, const kit::RouteEntry *) {}

void ScreenPopups::didRemove(const kit::RouteEntry *, const kit::RouteEntry *) {}

void ScreenPopups::leaveCurrentScreen(bool keepDrawers)
{
    QQuickItem *screen = currentScreen();
    if (!screen)
        return;
    Covered covered{screen, {}, {}};
    const QList<QObject *> shown = shownPopupsUnder(screen);
    for (QObject *popup : shown) {
        if (keepDrawers && popup->inherits("QQuickDrawer") && popup->property("opened").toBool())
            covered.drawers << popup;
        QMetaObject::invokeMethod(popup, "close");
    }
    if (keepDrawers) {
        // A drawer hangs in the window's overlay, not in its screen: covered, its screen still
        // holds it out to a swipe from the window's edge, which would pull it over the screen on
        // top. It is still until its screen is back.
        QList<QObject *> swipeable;
        collectSwipeable(screen, swipeable);
        for (QObject *drawer : swipeable) {
            drawer->setProperty("interactive", false);
            covered.stilled << drawer;
        }
    }
    if (!covered.drawers.isEmpty() || !covered.stilled.isEmpty())
        m_covered << covered;
}

void ScreenPopups::screenShown()
{
    QQuickItem *screen = currentScreen();
    for (qsizetype i = m_covered.size() - 1; i >= 0; --i) {
        const Covered &covered = m_covered.at(i);
        if (!covered.screen) {
            m_covered.removeAt(i);
        } else if (covered.screen == screen) {
            for (const QPointer<QObject> &drawer : covered.stilled) {
                if (drawer)
                    drawer->setProperty("interactive", true);
            }
            for (const QPointer<QObject> &drawer : covered.drawers) {
                if (drawer)
                    QMetaObject::invokeMethod(drawer, "open");
            }
            m_covered.removeAt(i);
        }
    }
}
