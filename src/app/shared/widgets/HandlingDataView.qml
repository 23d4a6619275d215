import QtQuick
import QtQuick.Controls
import Qalvorin

// Stands in for a screen's body while a request is loading or has failed; shows the body
// itself for every other status. A failure's `message`, when given, is written under its sign.
Item {
    id: view
    property int status: StatusRequest.none
    property string message: ""
    default property alias content: body.data

    readonly property string animation: {
        switch (status) {
        case StatusRequest.loading: return "loading"
        case StatusRequest.failure: return "nodata"
        case StatusRequest.serverfailure: return "failuer"
        case StatusRequest.offlinefailure: return "nointernet"
        case StatusRequest.error: return "error"
        default: return ""
        }
    }

    Item {
        id: body
        anchors.fill: parent
        visible: view.animation === ""
    }

    StatusAnimation {
        anchors.fill: parent
        visible: view.animation !== ""
        kind: view.animation
    }

    Label {
        objectName: "statusMessage"
        visible: view.animation !== "" && view.animation !== "loading" && text !== ""
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.verticalCenter
        anchors.topMargin: 72
        width: Math.min(parent.width - 48, 480)
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: view.message
        color: AppTheme.current.bodyTextColor
        font.pixelSize: 16
    }
}
