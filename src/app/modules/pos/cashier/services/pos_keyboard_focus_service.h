#pragma once
// The cashier screen's own key listener, kept for the life of the process: the screen hands
// its listener item over while it exists, and the cart panel and the scanner send the focus
// back there so that the keyboard commands act on the selected cart line.
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class PosKeyboardFocusService : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Registered by the POS bindings")
public:
    explicit PosKeyboardFocusService(QObject *parent = nullptr);

    QQuickItem *node() const { return m_node; }
    Q_INVOKABLE void setNode(QQuickItem *node) { m_node = node; }
    // Forgets the node only when it is the held one.
    Q_INVOKABLE void detach(QQuickItem *node);
    // After the current frame, focuses the held node unless it has the focus already.
    Q_INVOKABLE void requestFocus();

private:
    QPointer<QQuickItem> m_node;
};
