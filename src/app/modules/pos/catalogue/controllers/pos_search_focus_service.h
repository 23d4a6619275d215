#pragma once
// The product search field of the cashier's catalogue, as the rest of the cashier screen
// reaches it: the field attaches itself while it exists, and anyone can send the keyboard
// focus there. While the cashier works in the field (search mode) scanner capture is off.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class PosSearchFocusService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the POS bindings")
    Q_PROPERTY(bool searchMode READ searchMode WRITE setSearchMode NOTIFY searchModeChanged)
    Q_PROPERTY(int focusTick READ focusTick NOTIFY focusTickChanged)
public:
    explicit PosSearchFocusService(QObject *parent = nullptr);

    bool searchMode() const { return m_searchMode; }
    void setSearchMode(bool value);
    int focusTick() const { return m_focusTick; }

    // The field is a text input item (it holds both its text and its focus).
    Q_INVOKABLE void attach(QQuickItem *field);
    // Forgets the field only when it is the attached one.
    Q_INVOKABLE void detach(QQuickItem *field);
    // Focuses the field; with selectAll its whole text is selected, otherwise the caret goes
    // to the end. Nothing happens while no field is attached or it cannot take the focus.
    Q_INVOKABLE void requestFocus(bool selectAll = false);
    Q_INVOKABLE void exitSearchMode();
    bool hasFocus() const;
    bool hasField() const { return !m_field.isNull(); }

    // A code typed in the field is being looked up (Enter pressed, or the field's wait ended),
    // until it has landed in the cart or been told.
    bool lookingUpACode() const { return m_codesLookedUp > 0; }
    void codeLookupStarted() { ++m_codesLookedUp; }
    void codeLookupEnded();

Q_SIGNALS:
    void searchModeChanged();
    void focusTickChanged();
    // No code typed in the field is being looked up any more.
    void codesLookedUp();

private:
    void raiseTick();

    QPointer<QQuickItem> m_field;
    bool m_searchMode = false;
    int m_focusTick = 0;
    int m_codesLookedUp = 0;
};
