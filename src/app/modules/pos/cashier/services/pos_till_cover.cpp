/*
 * Tells what covers the till by walking the window's overlay for visible popups and reading
 * properties of the popup object that owns each item. The cover and the modal test share that
 * list, while the focus test climbs from the focused item instead.
 */
#include "app/modules/pos/cashier/services/pos_till_cover.h"

#include <QQuickItem>
#include <QQuickWindow>

namespace {

// The popups the window's overlay shows now, tooltips aside.
QList<const QQuickItem *> shownPopups(const QQuickWindow *window)
{
    QList<const QQuickItem *> shown;
    const QQuickItem *root = window ? window->contentItem() : nullptr;
    if (!root)
        return shown;
    for (const QQuickItem *layer : root->childItems()) {
        if (!layer->inherits("QQuickOverlay"))
            continue;
        for (const QQuickItem *child : layer->childItems()) {
            // The item's QObject parent is the popup itself, which is where its type and
            // properties are found.
            const bool tooltip = child->parent() && child->parent()->inherits("QQuickToolTip");
            if (child->isVisible() && child->inherits("QQuickPopupItem") && !tooltip)
                shown << child;
        }
    }
    return shown;
}

} // namespace

PosTillCover tillCover(const QQuickWindow *window)
{
    const QList<const QQuickItem *> shown = shownPopups(window);
    if (shown.isEmpty())
        return PosTillCover::none;
    // One popup that does not let scans through is enough to make the cover a dialog.
    for (const QQuickItem *popup : shown)
        if (!popup->parent() || !popup->parent()->property("letsScansThrough").toBool())
            return PosTillCover::dialog;
    return PosTillCover::saleNotice;
}

bool keyboardInAPopup(const QQuickWindow *window)
{
    for (const QQuickItem *at = window ? window->activeFocusItem() : nullptr; at; at = at->parentItem())
        if (at->inherits("QQuickPopupItem"))
            return true;
    return false;
}

bool keyboardBeneathADialog(const QQuickWindow *window)
{
    // A modal popup covers the screen; a drop-down's list or a menu leaves the keyboard with
    // the control that opened it.
    bool modal = false;
    for (const QQuickItem *popup : shownPopups(window))
        modal = modal || (popup->parent() && popup->parent()->property("modal").toBool());
    // A modal popup can only have been found in a real window, so the pointer is not null past the
    // first test.
    return modal && window->activeFocusItem() && !keyboardInAPopup(window);
}
