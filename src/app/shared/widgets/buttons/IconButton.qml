import QtQuick
import QtQuick.Controls
import Qalvorin

// A plain round button showing one icon (AppIcon) in a theme colour. The focus chain skips it.
ToolButton {
    id: button
    property string iconName: ""
    property color iconColor: AppTheme.current.bodyTextColor
    property real iconSize: 24
    property bool followsReadingDirection: false

    focusPolicy: Qt.NoFocus
    contentItem: AppIcon {
        name: button.iconName
        size: button.iconSize
        color: button.enabled ? button.iconColor : AppTheme.current.hintColor
        followsReadingDirection: button.followsReadingDirection
    }
}
