#pragma once
// Whether the user has moved the focus by hand since the watch began: a mouse button, a touch
// or a pen pressed, or Tab. A focus move the program asks for is finished after the current
// frame; if the user has put the focus somewhere meanwhile (a click into the paid amount right
// after a scan), that choice stands.
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QObject>

class UserInputWatch : public QObject
{
public:
    explicit UserInputWatch(QObject *parent = nullptr) : QObject(parent) { QCoreApplication::instance()->installEventFilter(this); }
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
    bool m_acted = false;
};
