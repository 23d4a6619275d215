#pragma once
// The menus, dialogs, sheets, drop-down lists and drawers a screen opens belong to that screen.
// They live in the window's overlay, above every screen, so when another screen covers their
// screen or takes its place they would float over the new one and catch its clicks: they close
// instead, before the new screen is shown. A side drawer that was open when its screen was
// covered opens again when the screen is back on top; the others stay closed. A covered screen's
// drawers do not answer a swipe from the window's edge until the screen is back on top.
#include "kit/router.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;

class ScreenPopups : public QObject, public kit::NavigationObserver
{
    Q_OBJECT
public:
    explicit ScreenPopups(QObject *parent = nullptr);

    // The window whose route stack (the item named "routeStack") shows the screens.
    void setWindow(QQuickWindow *window);

    void didPush(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
    void didPop(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;
    void didReplace(const kit::RouteEntry *newRoute, const kit::RouteEntry *oldRoute) override;
    void didRemove(const kit::RouteEntry *route, const kit::RouteEntry *previous) override;

    // The popups opened from `item` or from anything inside it, and those opened from them,
    // that are showing (open, opening or closing).
    static QList<QObject *> shownPopupsUnder(QQuickItem *item);

private:
    QQuickItem *currentScreen() const;
    // Closes the shown popups of the screen on top; with `keepDrawers`, the drawers that were
    // fully open are remembered to open again with the screen.
    void leaveCurrentScreen(bool keepDrawers);
    // The stack shows another screen: a screen coming back on top gets its drawers back.
    Q_SLOT void screenShown();

    struct Covered {
        QPointer<QQuickItem> screen;
        QList<QPointer<QObject>> drawers;
        // The drawers a swipe pulled out while the screen was on top, made still meanwhile.
        QList<QPointer<QObject>> stilled;
    };
    QPointer<QQuickItem> m_stack;
    QList<Covered> m_covered;
};
