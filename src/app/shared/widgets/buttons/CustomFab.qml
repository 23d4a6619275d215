import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qalvorin

// The floating round button of a screen: an icon in the on-primary colour on the primary colour.
RoundButton {
    id: fab
    property string iconName: "add"
    property string tooltip: ""

    width: 56
    height: 56
    radius: 28
    Material.background: AppTheme.current.primaryColor
    Material.elevation: 6
    contentItem: AppIcon {
        name: fab.iconName
        size: 28
        color: AppTheme.current.onPrimary
    }
    ToolTip.visible: hovered && tooltip !== ""
    ToolTip.text: tooltip
}
