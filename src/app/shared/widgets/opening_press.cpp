/*
 * Swallows the tail of a double click that opened a popup by filtering the events of the popup's
 * window. Opening installs the filter (watching); the first press then either ends the watch or,
 * if it completes a double click, is taken together with its double-click event and release
 * (takingClick). Each path ends in stopWatching(), which removes the filter and returns to idle.
 */
#include "app/shared/widgets/opening_press.h"

#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>

OpeningPress::~OpeningPress() { stopWatching(); }

void OpeningPress::setPopup(QObject *popup)
{
    if (popup == m_popup)
        return;
    if (m_popup)
        disconnect(m_popup, nullptr, this, nullptr);
    stopWatching();
    m_popup = popup;
    if (popup) {
        // Connected by signal name because the popup is held as a plain QObject.
        connect(popup, SIGNAL(aboutToShow()), this, SLOT(opening()));
        connect(popup, SIGNAL(aboutToHide()), this, SLOT(going()));
    }
    Q_EMIT popupChanged();
}

void OpeningPress::opening()
{
    stopWatching();
    // The window is found through the popup's parent item; without a parent in a window nothing is
    // watched for this opening.
    const auto *parent = m_popup ? qobject_cast<QQuickItem *>(m_popup->property("parent").value<QObject *>()) : nullptr;
    m_window = parent ? parent->window() : nullptr;
    if (!m_window)
        return;
    m_window->installEventFilter(this);
    m_state = State::watching;
}

void OpeningPress::going()
{
    // A click being taken survives the popup's closing, otherwise its release would reach whatever
    // lies beneath.
    if (m_state == State::watching)
        stopWatching();
}

void OpeningPress::stopWatching()
{
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = nullptr;
    m_state = State::idle;
}

bool OpeningPress::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_window)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        const auto *press = static_cast<QMouseEvent *>(event);
        // The first press since the popup opened: either it ends a double click whose first
        // press came before (the opener's), or it is the user's own and nothing more is looked at.
        if (m_state == State::watching && press->flags().testFlag(Qt::MouseEventCreatedDoubleClick)) {
            m_state = State::takingClick;
            m_button = int(press->button());
            return true;
        }
        if (m_state == State::watching)
            stopWatching();
        break;
    }
    case QEvent::MouseButtonDblClick:
        // Qt sends this event in addition to the press already taken, so it has to be stopped as
        // well.
        if (m_state == State::takingClick)
            return true;
        break;
    case QEvent::MouseButtonRelease:
        // Only the release of the button taken ends the state; another button's release passes
        // through.
        if (m_state == State::takingClick && int(static_cast<QMouseEvent *>(event)->button()) == m_button) {
            stopWatching();
            return true;
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
