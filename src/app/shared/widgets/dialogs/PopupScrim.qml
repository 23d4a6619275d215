import QtQuick
import Qalvorin

// What a modal popup lays over the window beneath it: the theme's scrim, a dark veil in both
// themes, fading in and out with the popup.
Rectangle {
    color: AppTheme.current.scrim
    Behavior on opacity { NumberAnimation { duration: 150 } }
}
