import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The clients page: a spinner while the entries load; then the two summaries and the list, or
// the empty state while there is no client (a failed load included).
Page {
    id: page
    objectName: "ClientsListView"
    required property ClientsListController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            title: Tr.t("Clients Management")
            IconButton {
                objectName: "clientsReport"
                iconName: "bar_chart"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("clients_reports")
                onClicked: page.controller.showClientsReport()
            }
        }
    }

    BusyIndicator {
        objectName: "clientsLoading"
        anchors.centerIn: parent
        visible: page.controller.clientsStatus === StatusRequest.loading
        running: visible
    }

    ColumnLayout {
        objectName: "clientsEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        spacing: 12
        visible: page.controller.clientsStatus !== StatusRequest.loading && page.controller.clientCount === 0
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "people"
            size: 96
            color: AppTheme.current.hintColor
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Tr.t("no_clients_found")
            font.bold: true
            font.pixelSize: 18
            wrapMode: Text.Wrap
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Tr.t("click_add_button_to_add_client")
            color: AppTheme.current.hintColor
            wrapMode: Text.Wrap
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        visible: page.controller.clientsStatus !== StatusRequest.loading && page.controller.clientCount > 0
        contentHeight: content.implicitHeight
        bottomMargin: FabClearance.of(addButton)
        clip: true
        ColumnLayout {
            id: content
            width: parent.width
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                StatCard {
                    Layout.fillWidth: true
                    title: Tr.t("Debtors to Me")
                    count: page.controller.debtorsCount
                    amount: page.controller.totalDebtors
                    iconName: "arrow_upward"
                    startColor: AppTheme.debtGradient.startColor
                    endColor: AppTheme.debtGradient.endColor
                }
                StatCard {
                    Layout.fillWidth: true
                    title: Tr.t("In Debt to Them")
                    count: page.controller.creditorsCount
                    amount: page.controller.totalCreditors
                    iconName: "arrow_downward"
                    startColor: AppTheme.positiveGradient.startColor
                    endColor: AppTheme.positiveGradient.endColor
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label { Layout.fillWidth: true; text: Tr.t("Clients List"); font.bold: true; font.pixelSize: 16 }
                IconButton {
                    iconName: "search"
                    ToolTip.visible: hovered
                    ToolTip.text: Tr.t("search_for_client")
                    onClicked: page.controller.searchClients()
                }
                IconButton {
                    iconName: "filter_list"
                    ToolTip.visible: hovered
                    ToolTip.text: Tr.t("clients_filtering")
                    onClicked: page.controller.showFilterOptions()
                }
            }
        }
    }

    CustomFab {
        id: addButton
        objectName: "addClient"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 24
        iconName: "person_add"
        tooltip: Tr.t("add_new_client")
        onClicked: page.controller.goToAddClient()
    }
}
