#pragma once
// What lies over the cashier screen in its window: the popups open in the window's overlay.
// A tooltip only names what lies under the mouse: it takes no key and covers nothing.
class QQuickWindow;

enum class PosTillCover {
    none,       // the till has the keyboard
    dialog,     // a dialog or a menu: the keys are its own
    saleNotice, // only the notice that a sale is done: a person's keys work it, a scanner's reach the till
};

// A popup that declares `letsScansThrough: true` is such a notice.
PosTillCover tillCover(const QQuickWindow *window);
// The keyboard rests in one of the window's popups.
bool keyboardInAPopup(const QQuickWindow *window);
// A modal dialog is open while the keyboard still rests beneath it, on the till: a key would
// reach the screen the dialog covers.
bool keyboardBeneathADialog(const QQuickWindow *window);
