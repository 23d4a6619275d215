import QtQuick
import QtQuick.Controls
import Qalvorin

// A small looping animation per request state: loading, nodata, failuer, nointernet, error.
Item {
    id: root
    property string kind: ""
    readonly property color tint: kind === "loading" ? AppTheme.current.primaryColor
                                : kind === "nointernet" || kind === "nodata" ? AppTheme.current.hintColor
                                : AppTheme.current.error
    readonly property string iconName: ({ nointernet: "wifi_off", nodata: "inbox" })[kind] || "priority_high"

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

        AppIcon {
            anchors.centerIn: parent
            size: 48
            color: root.tint
            name: root.iconName
        }

        SequentialAnimation on scale {
            running: badge.visible
            loops: Animation.Infinite
            NumberAnimation { from: 1.0; to: 1.12; duration: 600; easing.type: Easing.InOutQuad }
            NumberAnimation { from: 1.12; to: 1.0; duration: 600; easing.type: Easing.InOutQuad }
        }
    }
}
