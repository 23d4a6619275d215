/*
 * Gives the registered item keyboard focus on a later turn of the event loop, provided it is
 * visible and enabled when asked.
 */
#include "app/modules/pos/services/pos_keyboard_focus_service.h"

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
    // The queued call may outlive the item, so it holds a guarded pointer.
    QPointer<QQuickItem> node = m_node;
    QMetaObject::invokeMethod(this, [node] {
        if (node && !node->hasActiveFocus())
            node->forceActiveFocus(Qt::OtherFocusReason);
    }, Qt::QueuedConnection);
}
