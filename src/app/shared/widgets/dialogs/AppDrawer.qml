import QtQuick
import QtQuick.Controls
import Qalvorin

// A drawer that dims the window beneath it with the theme's scrim. Material's own dim is
// a light grey in the dark theme, which washes a dark page out instead of darkening it.
Drawer {
    Overlay.modal: PopupScrim {}
    Overlay.modeless: PopupScrim {}
}
