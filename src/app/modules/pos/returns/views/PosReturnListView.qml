pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The recorded sell returns, 20 a page; a card opens the return's details.
Page {
    id: page
    objectName: "PosReturnListView"
    required property PosReturnController controller
    readonly property int listStatus: controller.returnsListStatus
    readonly property bool empty: controller.returnsList.count === 0
    background: Rectangle { color: AppTheme.current.pageBackground }

    Component.onCompleted: controller.refreshReturns()

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("returns_list")
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("refresh")
                onClicked: page.controller.refreshReturns()
            }
        }
    }

    // A return in doubt (also one an earlier run left), until it is settled.
    footer: ChangeDoubtNotice {
        notice: page.controller.returnNotice
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.listStatus === StatusRequest.loading && page.empty
        running: visible
    }

    Label {
        objectName: "failedText"
        anchors.centerIn: parent
        visible: page.listStatus === StatusRequest.failure && page.empty
        text: Tr.t("failed_to_load_data")
    }

    Label {
        objectName: "emptyText"
        anchors.centerIn: parent
        visible: page.empty && page.listStatus !== StatusRequest.loading && page.listStatus !== StatusRequest.failure
        text: Tr.t("no_returns_found")
        color: AppTheme.current.hintColor
    }

    PullToRefreshListView {
        id: list
        objectName: "returnsList"
        anchors.fill: parent
        anchors.margins: 12
        visible: !page.empty
        spacing: 10
        model: page.controller.returnsList
        onRefreshRequested: page.controller.refreshReturns()
        // The last entry spins while more pages may come; reaching the end asks for them.
        hasMore: page.controller.returnsHasMore
        loadingMore: true
        onContentYChanged: page.controller.onReturnsScrolled(contentY + height, contentHeight + originY)

        delegate: ItemDelegate {
            id: card
            required property var returnId
            required property string invoiceNo
            required property string transactionDate
            required property real finalTotal
            width: ListView.view.width
            padding: 12
            background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
            onClicked: page.controller.openReturn(card.returnId)

            contentItem: ColumnLayout {
                spacing: 6
                RowLayout {
                    Label { Layout.fillWidth: true; text: card.invoiceNo; font.bold: true; elide: Text.ElideRight }
                    Label { text: card.transactionDate; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                }
                RowLayout {
                    Label { Layout.fillWidth: true; text: Tr.t("total"); color: AppTheme.current.hintColor }
                    Label {
                        text: NumberFormat.fixed2(card.finalTotal) + " " + Tr.t("currency_symbol")
                        font.bold: true
                        color: AppTheme.current.error
                    }
                }
            }
        }
    }
}
