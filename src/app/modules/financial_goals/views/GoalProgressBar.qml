import QtQuick
import Qalvorin

// A rounded bar filled to `progress` (0..1) from the reading direction's start.
Rectangle {
    id: bar
    property real progress: 0
    property color fillColor: AppTheme.current.brandTeal

    implicitHeight: 10
    radius: height / 2
    color: AppTheme.current.dividerColor

    Rectangle {
        objectName: "progressFill"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: parent.width * Math.max(0, Math.min(1, bar.progress))
        radius: parent.radius
        color: bar.fillColor
    }
}
