import QtQuick
import Qalvorin

// Stands in for a screen's body while a request is loading or has failed; shows the body
// itself for every other status.
Item {
    id: view
    property int status: StatusRequest.none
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
}
