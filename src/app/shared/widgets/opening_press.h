#pragma once
// The second press of the double click that opened a popup belongs to that opening, not to the
// popup.
//
// A person double-clicks a button that opens a dialog (a name to enter, a question, a sheet):
// the first click opens it, and the second lands where the button was, outside the dialog (a
// press outside that would close it at once, so the press seems to do nothing) or on what the
// dialog shows there. Which press ends a double click is told by the platform from the window
// system's own times and the distance between the presses, not by when the press is handled,
// so it holds on a busy machine too: the first press after a popup has opened that ends a
// double click began before the popup was there, and goes to nobody, its release with it.
// Every other press is the user's own: a later click outside closes the popup as its policy
// says, and Escape closes it as ever.
#include <QObject>
#include <QPointer>
#include <QtQmlIntegration/qqmlintegration.h>

class QWindow;

class OpeningPress : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // The popup whose openings it follows (a Popup, Dialog or Drawer).
    Q_PROPERTY(QObject *popup READ popup WRITE setPopup NOTIFY popupChanged)
public:
    using QObject::QObject;
    ~OpeningPress() override;

    QObject *popup() const { return m_popup; }
    void setPopup(QObject *popup);

Q_SIGNALS:
    void popupChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private Q_SLOTS:
    // The popup is opening: the next press on its window is looked at.
    void opening();
    // The popup is going: no press is its opener's any longer (but one taken keeps its release).
    void going();

private:
    void stopWatching();

    enum class State { idle, watching, takingClick };
    QPointer<QObject> m_popup;
    QPointer<QWindow> m_window;
    State m_state = State::idle;
    int m_button = 0;
};
