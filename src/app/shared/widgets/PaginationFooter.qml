import QtQuick
import QtQuick.Controls
import Qalvorin

// Previous and next page around "Page n of m"; previous works above the first page, next
// below the last. It slides up and fades in when first shown.
Item {
    id: footer
    property int currentPage: 1
    property int totalPages: 1
    readonly property bool canGoBack: currentPage > 1
    readonly property bool canGoOn: currentPage < totalPages
    signal previous()
    signal next()

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight
    opacity: 0

    Row {
        id: row
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: 8
        transform: Translate { id: shift; y: 30 }

        IconButton {
            objectName: "previousPage"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_left"
            followsReadingDirection: true
            enabled: footer.canGoBack
            iconColor: AppTheme.current.primaryColor
            onClicked: footer.previous()
        }
        Label {
            anchors.verticalCenter: parent.verticalCenter
            text: Tr.t("page_info", {currentPage: footer.currentPage, totalPages: footer.totalPages})
        }
        IconButton {
            objectName: "nextPage"
            anchors.verticalCenter: parent.verticalCenter
            iconName: "chevron_right"
            followsReadingDirection: true
            enabled: footer.canGoOn
            iconColor: AppTheme.current.primaryColor
            onClicked: footer.next()
        }
    }

    ParallelAnimation {
        running: true
        NumberAnimation { target: footer; property: "opacity"; from: 0; to: 1; duration: 800; easing.type: Easing.OutCubic }
        NumberAnimation { target: shift; property: "y"; from: 30; to: 0; duration: 800; easing.type: Easing.OutCubic }
    }
}
