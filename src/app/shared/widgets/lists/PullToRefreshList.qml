import QtQuick
import QtQuick.Controls
import Qalvorin

// A vertical list that reloads when pulled down past its start: a refresh ring follows the
// pull and turns once the pull is far enough; letting go there emits refreshRequested.
ListView {
    id: list
    property real pullDistance: 70
    readonly property bool armed: verticalOvershoot < -pullDistance
    signal refreshRequested()

    clip: true
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (armed) refreshRequested()

    AppIcon {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.min(-list.verticalOvershoot, list.pullDistance) / 2 - size / 2
        visible: list.verticalOvershoot < -8
        name: "refresh"
        size: 28
        rotation: Math.min(-list.verticalOvershoot / list.pullDistance, 1) * 270
        color: list.armed ? AppTheme.current.primaryColor : AppTheme.current.hintColor
    }
}
