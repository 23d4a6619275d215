#include "app/modules/pos/catalogue/controllers/pos_search_focus_service.h"

#include "app/core/utils/user_input_watch.h"

#include <QMetaObject>

PosSearchFocusService::PosSearchFocusService(QObject *parent) : QObject(parent) {}

void PosSearchFocusService::setSearchMode(bool value)
{
    if (m_searchMode == value)
        return;
    m_searchMode = value;
    Q_EMIT searchModeChanged();
}

void PosSearchFocusService::raiseTick()
{
    ++m_focusTick;
    Q_EMIT focusTickChanged();
}

void PosSearchFocusService::attach(QQuickItem *field) { m_field = field; }

void PosSearchFocusService::detach(QQuickItem *field)
{
    if (!field || field != m_field)
        return;
    m_field.clear();
    setSearchMode(false);
    // A lookup of the field that goes with it (its grid gone) holds no command of the next till.
    m_codesLookedUp = 0;
}

void PosSearchFocusService::codeLookupEnded()
{
    if (m_codesLookedUp > 0 && --m_codesLookedUp == 0)
        Q_EMIT codesLookedUp();
}

bool PosSearchFocusService::hasFocus() const { return m_field && m_field->hasActiveFocus(); }

void PosSearchFocusService::requestFocus(bool selectAll)
{
    if (!m_field || !m_field->isVisible() || !m_field->isEnabled())
        return;
    setSearchMode(true);
    raiseTick();
    m_field->forceActiveFocus(Qt::OtherFocusReason);
    QPointer<QQuickItem> field = m_field;
    auto *watch = new UserInputWatch(this);
    // After the current frame: the item that had the focus may still be giving it up. Where
    // the user has put the focus since, it stays.
    QMetaObject::invokeMethod(this, [this, field, selectAll, watch] {
        const bool userActed = watch->userActed();
        delete watch;
        if (!field || (userActed && !field->hasActiveFocus()))
            return;
        if (!field->hasActiveFocus())
            field->forceActiveFocus(Qt::OtherFocusReason);
        if (selectAll)
            QMetaObject::invokeMethod(field, "selectAll");
        else
            field->setProperty("cursorPosition", field->property("length"));
        raiseTick();
    }, Qt::QueuedConnection);
}

void PosSearchFocusService::exitSearchMode()
{
    setSearchMode(false);
    raiseTick();
}
