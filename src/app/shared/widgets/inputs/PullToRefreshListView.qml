import QtQuick
import QtQuick.Controls

// A list that reloads when pulled down past its start: a spinner shows above the first row
// while it is pulled far enough, and letting go there emits refreshRequested().
ListView {
    id: list
    property real pullThreshold: 64
    readonly property bool armed: verticalOvershoot < -pullThreshold
    signal refreshRequested()

    clip: true
    boundsBehavior: Flickable.DragOverBounds
    onDragEnded: if (armed) refreshRequested()

    BusyIndicator {
        objectName: "pullIndicator"
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(4, -list.verticalOvershoot / 2 - height / 2)
        width: 32
        height: 32
        visible: list.verticalOvershoot < -8
        running: list.armed
    }
}
