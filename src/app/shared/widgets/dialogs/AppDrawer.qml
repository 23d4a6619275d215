import QtQuick
import QtQuick.Controls
import Qalvorin

// A drawer that dims the window beneath it with the theme's scrim. Material's own dim is
// a light grey in the dark theme, which washes a dark page out instead of darkening it.
Drawer {
    id: drawer
    // Keys typed while it is open reach it, never a field beneath it: it takes the keyboard as
    // it opens, and closed, the window's content has it back (the field that had it before).
    focus: true
    Overlay.modal: PopupScrim {}
    Overlay.modeless: PopupScrim {}
    // The second press of the double click that opened it is its opener's: it neither closes it
    // as a press outside nor presses what it shows there.
    readonly property OpeningPress openingPress: OpeningPress { popup: drawer }
}
