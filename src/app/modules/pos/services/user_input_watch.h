#pragma once
// Whether the user has moved the focus by hand since the watch began: a mouse button, a touch
// or a pen pressed in the window, or Tab.
// A focus move the program asked for is finished after the current frame; if the user has put
// the focus somewhere meanwhile (a click into the paid amount right after a scan), that choice
// stands.
#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

class UserInputWatch : public QObject
{
public:
    UserInputWatch(QQuickItem *item, QObject *parent) : QObject(parent)
    {
        if (item && item->window()) {
            m_window = item->window();
            m_window->installEventFilter(this);
        }
    }
    bool userActed() const { return m_acted; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            m_acted = m_acted || key == Qt::Key_Tab || key == Qt::Key_Backtab;
            break;
        }
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            m_acted = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    QPointer<QQuickWindow> m_window;
    bool m_acted = false;
};
