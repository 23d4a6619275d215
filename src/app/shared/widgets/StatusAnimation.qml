import QtQuick
import QtQuick.Controls

// A small looping animation per request state: loading, nodata, failuer, nointernet, error.
Item {
    id: root
    property string kind: ""
    readonly property color tint: kind === "loading" ? "#1E88E5"
                                : kind === "nointernet" ? "#757575"
                                : kind === "nodata" ? "#9E9E9E" : "#E53935"

    BusyIndicator {
        anchors.centerIn: parent
        running: root.visible && root.kind === "loading"
        visible: root.kind === "loading"
        width: 72; height: 72
    }

    Rectangle {
        id: badge
        anchors.centerIn: parent
        visible: root.kind !== "loading" && root.kind !== ""
        width: 96; height: 96; radius: 48
        color: "transparent"
        border.color: root.tint
        border.width: 4

        Label {
            anchors.centerIn: parent
            font.pixelSize: 44
            color: root.tint
            text: root.kind === "nointernet" ? "⌁" : root.kind === "nodata" ? "∅" : "!"
        }

        SequentialAnimation on scale {
            running: badge.visible
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 1.12; duration: 600; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1.12; to: 1.0; duration: 600; easing.type: Easing.InOutQuad }
        }
    }
}
