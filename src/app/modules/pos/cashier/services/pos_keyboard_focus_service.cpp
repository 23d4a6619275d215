/*
 * Keeps a guarded pointer to one item and gives it back the keyboard focus on a later turn of the
 * event loop, unless the user acted meanwhile.
 */
#include "app/modules/pos/cashier/services/pos_keyboard_focus_service.h"

#include "app/core/utils/user_input_watch.h"

#include <QMetaObject>

PosKeyboardFocusService::PosKeyboardFocusService(QObject *parent) : QObject(parent) {}

void PosKeyboardFocusService::detach(QQuickItem *node)
{
    if (node && node == m_node)
        m_node.clear();
}

void PosKeyboardFocusService::requestFocus()
{
    if (!m_node || !m_node->isVisible() || !m_node->isEnabled())
        return;
    // The item may be destroyed before the queued call runs, hence the guarded copy.
    QPointer<QQuickItem> node = m_node;
    auto *watch = new UserInputWatch(this);
    // Where the user has put the focus before this frame ends, it stays.
    QMetaObject::invokeMethod(this, [node, watch] {
        const bool userActed = watch->userActed();
        delete watch;
        if (node && !userActed && !node->hasActiveFocus())
            node->forceActiveFocus(Qt::OtherFocusReason);
    }, Qt::QueuedConnection);
}
