import QtQuick
import QtQuick.Controls
import Qalvorin

// A plain icon button: the icon 24 large in `iconColor`, with a tooltip.
IconButton {
    id: button
    property string tooltip: ""

    iconSize: 24
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip
    Accessible.name: tooltip
}
