pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The financial transfers: one card per transfer (reference, accounts, amount, date, who
// entered it) with edit and delete buttons. Pulling the list down reloads it; the floating
// button adds a transfer.
Page {
    id: page
    objectName: "TransfersView"
    required property TransfersController controller

    background: HomeBackground { }

    // Opened from the start notice's entry of a transfer in doubt: its form, holding it.
    Component.onCompleted: {
        const opened = Router.currentArguments()
        if (opened && opened.change)
            Qt.callLater(() => page.controller.openFormOf(opened.change))
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        // The list ends above the add button: no card ever lies under it.
        anchors.bottomMargin: FabClearance.of(addButton)
        spacing: 12

        CustomHeaderWithIcons {
            Layout.fillWidth: true
            title: Tr.t("financial_transfers")
        }
        // A deletion in doubt, until the user settles it.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.changeNotice
            besideItsForm: false
        }

        HandlingDataView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            status: page.controller.statusRequest

            PullToRefreshListView {
                id: list
                objectName: "transferList"
                anchors.fill: parent
                spacing: 12
                model: page.controller.transfers
                onRefreshRequested: page.controller.fetchTransfers()

                delegate: Rectangle {
                    id: card
                    required property int index
                    required property string refNo
                    required property string amount
                    required property string fromAccount
                    required property string toAccount
                    required property string date
                    required property string addedBy
                    width: ListView.view.width
                    implicitHeight: cardColumn.implicitHeight + 24
                    radius: 12
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor

                    ColumnLayout {
                        id: cardColumn
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "transferRef"
                                    Layout.fillWidth: true
                                    text: Tr.t("transfer_ref", { ref: card.refNo })
                                    font.bold: true
                                    elide: Text.ElideRight
                                }
                                Label {
                                    Layout.fillWidth: true
                                    text: Tr.t("from_account_label", { account: card.fromAccount }) + "\n"
                                          + Tr.t("to_account_label", { account: card.toAccount })
                                    color: AppTheme.current.hintColor
                                    wrapMode: Text.Wrap
                                }
                            }
                            Label {
                                objectName: "transferAmount"
                                Layout.alignment: Qt.AlignTop
                                text: card.amount + " " + Tr.t("SAR")
                                font.bold: true
                                font.pixelSize: 16
                                color: AppTheme.current.primaryColor
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        RowLayout {
                            Layout.fillWidth: true
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label { objectName: "transferDate"; text: card.date }
                                Label {
                                    Layout.fillWidth: true
                                    text: Tr.t("by_user_label", { user: card.addedBy })
                                    color: AppTheme.current.hintColor
                                    elide: Text.ElideRight
                                }
                            }
                            CustomIconButton {
                                objectName: "editTransfer"
                                iconName: "edit"
                                iconColor: AppTheme.current.brandTeal
                                tooltip: Tr.t("edit_tooltip")
                                onClicked: page.controller.goToEditTransfer(card.index)
                            }
                            CustomIconButton {
                                objectName: "deleteTransfer"
                                iconName: "delete"
                                iconColor: AppTheme.current.error
                                tooltip: Tr.t("delete_tooltip")
                                onClicked: page.controller.deleteTransfer(card.index)
                            }
                        }
                    }
                }
            }
        }
    }

    CustomFab {
        id: addButton
        objectName: "addTransferButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "add"
        tooltip: Tr.t("add_new")
        onClicked: page.controller.goToAddTransfer()
    }
}
