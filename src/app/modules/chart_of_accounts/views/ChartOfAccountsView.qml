pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The chart of accounts: one card per account with its number, status chip and a menu to
// edit or delete it; the floating button adds an account.
Page {
    id: page
    objectName: "ChartOfAccountsView"
    required property ChartOfAccountsControllerImp controller

    background: HomeBackground { }

    // Opened from the start notice's entry of an account in doubt: its form, holding it.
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
            title: Tr.t("chart_of_accounts")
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

            ListView {
                id: list
                objectName: "accountList"
                anchors.fill: parent
                clip: true
                spacing: 12
                model: page.controller.accounts

                delegate: RiseIn {
                    id: card
                    required property int index
                    required property var id
                    required property string name
                    required property string code
                    required property bool isActive
                    width: ListView.view.width
                    height: implicitHeight
                    duration: 800
                    delay: (index % 10) * 100

                    Rectangle {
                        width: card.width
                        implicitHeight: cardRow.implicitHeight + 24
                        radius: 12
                        color: AppTheme.current.cardColor
                        border.color: AppTheme.current.dividerColor

                        RowLayout {
                            id: cardRow
                            anchors.fill: parent
                            anchors.margins: 12
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 4
                                Label {
                                    objectName: "accountName"
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    text: card.name
                                    font.bold: true
                                    font.pixelSize: 16
                                    elide: Text.ElideRight
                                }
                                Label {
                                    objectName: "accountCode"
                                    Layout.fillWidth: true
                                    text: Tr.t("account_number") + ": " + card.code
                                    color: AppTheme.current.hintColor
                                    elide: Text.ElideRight
                                }
                            }
                            Label {
                                objectName: "statusChip"
                                leftPadding: 10
                                rightPadding: 10
                                topPadding: 4
                                bottomPadding: 4
                                text: Tr.t(card.isActive ? "active" : "inactive")
                                color: card.isActive ? AppTheme.current.success : AppTheme.current.error
                                font.pixelSize: 12
                                background: Item {
                                    Wash {
                                        radius: 10
                                        color: card.isActive ? AppTheme.current.success : AppTheme.current.error
                                        opacity: 0.12
                                    }
                                }
                            }
                            IconButton {
                                objectName: "accountMenuButton"
                                iconName: "more_vert"
                                onClicked: menu.popup()
                                AppMenu {
                                    id: menu
                                    MenuItem {
                                        objectName: "editAccount"
                                        text: Tr.t("edit")
                                        onTriggered: page.controller.goToEditAccount(card.index)
                                    }
                                    MenuItem {
                                        id: deleteItem
                                        objectName: "deleteAccount"
                                        text: Tr.t("delete")
                                        onTriggered: page.controller.deleteAccount(card.id)
                                        contentItem: Label {
                                            text: deleteItem.text
                                            color: AppTheme.current.error
                                            verticalAlignment: Text.AlignVCenter
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    AppButton {
        id: addButton
        objectName: "addAccountButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "add"
        text: Tr.t("add_new_account")
        onClicked: page.controller.goToCreateAccount()
    }
}
