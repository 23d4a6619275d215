import QtQuick
import QtQuick.Controls

// A list that reloads when pulled down past its start: a spinner shows above the first row
// while it is pulled far enough, and letting go there emits refreshRequested(). While
// `hasMore` is set its last entry asks for the next page: a button (loadMoreRequested()), or a
// spinner while `loadingMore`.
ListView {
    id: list
    property real pullThreshold: 64
    property bool hasMore: false
    property bool loadingMore: false
    property string loadMoreText: ""
    readonly property bool armed: verticalOvershoot < -pullThreshold
    signal refreshRequested()
    signal loadMoreRequested()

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

    footer: Item {
        id: footerEntry
        // The list this entry ends (the footer is made in the list's own context).
        readonly property PullToRefreshListView owner: ListView.view as PullToRefreshListView
        width: owner ? owner.width : 0
        height: owner && owner.hasMore ? 64 : 0
        visible: owner !== null && owner.hasMore
        BusyIndicator {
            anchors.centerIn: parent
            visible: footerEntry.owner !== null && footerEntry.owner.loadingMore
            running: visible
        }
        Button {
            objectName: "loadMoreButton"
            anchors.centerIn: parent
            visible: footerEntry.owner !== null && !footerEntry.owner.loadingMore
            flat: true
            text: footerEntry.owner ? footerEntry.owner.loadMoreText : ""
            onClicked: footerEntry.owner.loadMoreRequested()
        }
    }
}
