import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qalvorin

// A Material button that stands out in the theme's primary colour with the primary colour's
// own ink while `lit`, and lies flat in the body text colour otherwise: a dialog's main
// button (always lit) or the chosen one of a row of chips (`lit: checked`). The style's own
// highlight keeps a white label on the accent, which the dark theme's light primary can't
// carry, and lightens the fill further when the button is also checked.
Button {
    property bool lit: true

    flat: !lit
    Material.background: lit ? AppTheme.current.primary : "transparent"
    Material.foreground: lit ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
}
