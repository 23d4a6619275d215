pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One contact of the personal ledger: a card per balance with its add-debt and record-payment
// buttons, the statement's PDF and share buttons, and the transactions (a tap edits one, a
// swipe in the reading direction deletes it after a confirmation).
Page {
    id: page
    objectName: "PersonalContactDetailsView"
    required property PersonalContactDetailsController controller

    // A refused or failed deletion: the row of that transaction swings back.
    signal restoreRow(var id)

    readonly property bool showsContact: controller.statusRequest !== StatusRequest.loading
                                         && controller.statusRequest !== StatusRequest.failure && controller.hasContact

    function cardColor(amount: real): color {
        return amount > 0 ? AppTheme.current.error : amount < 0 ? AppTheme.current.positiveAction : AppTheme.current.accentGrey
    }
    function caption(amount: real): string {
        return amount > 0 ? Tr.t("remaining_amount_due") : amount < 0 ? Tr.t("balance_for_him_advance") : Tr.t("account_is_paid")
    }

    background: Rectangle { color: AppTheme.current.pageBackground }

    // A transaction's attached picture, whole and in its own proportions: a ring while it
    // loads, a broken picture when it fails.
    component AttachmentBox: Item {
        id: box
        property string url: ""
        Image {
            id: attachment
            anchors.fill: parent
            source: box.url
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            clip: true
        }
        BusyIndicator {
            anchors.centerIn: parent
            visible: attachment.status === Image.Loading
            running: visible
        }
        AppIcon {
            anchors.centerIn: parent
            visible: attachment.status === Image.Error
            name: "broken_image"
            size: 40
            color: AppTheme.current.hintColor
        }
    }

    header: ToolBar {
        objectName: "statementAppBar"
        background: Rectangle { color: AppTheme.current.pageBackground }
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            BackButton {
                onClicked: {
                    ShellActions.closeSnackbars()
                    Router.back()
                }
            }
            Label {
                objectName: "statementTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.controller.hasContact ? page.controller.contactName : Tr.t("loading")
                textFormat: Text.PlainText
                font.pixelSize: 18
                font.bold: true
                elide: Text.ElideRight
            }
            CustomIconButton {
                objectName: "remindersButton"
                visible: page.controller.canRemind
                iconName: "notifications_active"
                tooltip: Tr.t("reminders")
                onClicked: page.controller.showReminderOptions()
            }
            Item { visible: !page.controller.canRemind; implicitWidth: 48 }
        }
    }

    // The contact's transactions in doubt (an upload, a deletion), as soon as the statement
    // opens, until their user settles them: below the statement, over nothing.
    footer: ColumnLayout {
        spacing: 0
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.formNotice
            besideItsForm: false
        }
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.deleteNotice
            besideItsForm: false
        }
    }

    BusyIndicator {
        objectName: "statementLoading"
        anchors.centerIn: parent
        visible: page.controller.statusRequest === StatusRequest.loading
        running: visible
    }

    Label {
        objectName: "statementFailure"
        anchors.centerIn: parent
        visible: page.controller.statusRequest !== StatusRequest.loading && !page.showsContact
        text: Tr.t("failed_to_load_details")
    }

    Connections {
        target: page.controller
        function onDeleteRefused(id: var) { page.restoreRow(id) }
    }

    Flickable {
        id: scroller
        objectName: "statementList"
        anchors.fill: parent
        anchors.margins: 16
        visible: page.showsContact
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        ColumnLayout {
            id: column
            width: scroller.width
            spacing: 12
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true

            Repeater {
                model: page.controller.balanceCards
                delegate: Item {
                    id: cardHolder
                    required property var modelData
                    required property int index
                    readonly property bool shown: index === 0 || page.controller.showAllBalances
                    // The other balances open and close with their height.
                    property real shownHeight: shown ? card.implicitHeight : 0
                    Behavior on shownHeight { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    Layout.fillWidth: true
                    Layout.preferredHeight: shownHeight
                    visible: shownHeight > 0
                    Layout.bottomMargin: shown ? 0 : -12
                    clip: true

                    Rectangle {
                        id: card
                        objectName: "balanceCard"
                        readonly property color tint: page.cardColor(cardHolder.modelData.amount)
                        width: parent.width
                        implicitHeight: cardColumn.implicitHeight + 32
                        radius: 16
                        color: "transparent"
                        // The card tinted in its colour, its edge a little stronger.
                        Rectangle { anchors.fill: parent; radius: 16; color: card.tint; opacity: 0.08 }
                        Rectangle { anchors.fill: parent; radius: 16; color: "transparent"; border.color: card.tint; opacity: 0.35 }
                        ColumnLayout {
                            id: cardColumn
                            anchors.fill: parent
                            anchors.margins: 16
                            spacing: 8
                            Label {
                                objectName: "balanceCaption"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                text: page.caption(cardHolder.modelData.amount)
                                color: card.tint
                            }
                            RowLayout {
                                Layout.alignment: Qt.AlignHCenter
                                spacing: 8
                                LayoutMirroring.enabled: false
                                Label {
                                    objectName: "balanceAmount"
                                    text: NumberFormat.fixed2(Math.abs(cardHolder.modelData.amount))
                                    color: card.tint
                                    font.pixelSize: 32
                                    font.bold: true
                                }
                                Label {
                                    objectName: "balanceCurrency"
                                    Layout.alignment: Qt.AlignBaseline
                                    text: cardHolder.modelData.currency
                                    textFormat: Text.PlainText
                                    color: card.tint
                                    font.pixelSize: 16
                                    font.bold: true
                                }
                            }
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 12
                                QuickActionButton {
                                    objectName: "addDebtButton"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    positive: false
                                    iconName: "add"
                                    text: Tr.t("add_debt")
                                    onClicked: page.controller.goToAddTransaction(cardHolder.modelData.currency, "debt")
                                }
                                QuickActionButton {
                                    objectName: "recordPaymentButton"
                                    Layout.fillWidth: true
                                    Layout.preferredWidth: 1
                                    positive: true
                                    iconName: "check"
                                    text: Tr.t("record_payment")
                                    onClicked: page.controller.goToAddTransaction(cardHolder.modelData.currency, "credit")
                                }
                            }
                        }
                    }
                }
            }

            AppButton {
                objectName: "showMoreButton"
                Layout.alignment: Qt.AlignHCenter
                visible: page.controller.balanceCards.length > 1 && page.controller.canRemind
                kind: AppButton.Text
                text: page.controller.showAllBalances ? Tr.t("show_less") : Tr.t("show_more")
                iconName: page.controller.showAllBalances ? "keyboard_arrow_up" : "keyboard_arrow_down"
                onClicked: page.controller.toggleShowAllBalances()
            }

            RiseIn {
                Layout.fillWidth: true
                Layout.preferredHeight: titleRow.implicitHeight
                duration: 800
                delay: 200
                distance: 30
                RowLayout {
                    id: titleRow
                    width: parent.width
                    Label {
                        Layout.fillWidth: true
                        text: Tr.t("transaction_record")
                        font.bold: true
                        font.pixelSize: 16
                    }
                    CustomIconButton {
                        objectName: "pdfButton"
                        iconName: "picture_as_pdf"
                        iconColor: AppTheme.current.primaryColor
                        tooltip: Tr.t("export_as_pdf")
                        onClicked: page.controller.generateAndPreviewPdf()
                    }
                    CustomIconButton {
                        objectName: "shareButton"
                        iconName: "share"
                        iconColor: AppTheme.current.secondary
                        tooltip: Tr.t("share_report")
                        onClicked: page.controller.sharePdf()
                    }
                }
            }

            Label {
                objectName: "emptyState"
                Layout.fillWidth: true
                Layout.topMargin: 24
                visible: page.controller.transactions.count === 0
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Tr.t("no_transactions_found_for_this_contact")
                color: AppTheme.current.hintColor
            }

            Repeater {
                model: page.controller.transactions
                delegate: SwipeDelegate {
                    id: row
                    required property int index
                    required property var transactionId
                    required property bool isDebt
                    required property real amount
                    required property string currency
                    required property string dateText
                    required property string notes
                    required property string attachmentUrl
                    readonly property color tint: isDebt ? AppTheme.current.error : AppTheme.current.positiveAction
                    objectName: "transactionRow"
                    Layout.fillWidth: true
                    padding: 12
                    background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
                    onClicked: page.controller.goToEditTransaction(row.index)
                    swipe.onCompleted: page.controller.confirmDeleteTransaction(row.transactionId)

                    Connections {
                        target: page
                        function onRestoreRow(id: var) {
                            if (id === row.transactionId)
                                row.swipe.close()
                        }
                    }

                    // Only from the start side towards the end: the delete box shows at the start.
                    swipe.left: Tr.rightToLeft ? null : deleteBox
                    swipe.right: Tr.rightToLeft ? deleteBox : null
                    Component {
                        id: deleteBox
                        Rectangle {
                            width: row.width
                            height: row.height
                            radius: 12
                            color: AppTheme.current.error
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                x: Tr.rightToLeft ? parent.width - width - 20 : 20
                                name: "delete"
                                color: AppTheme.current.onError
                            }
                        }
                    }

                    contentItem: ColumnLayout {
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            AppIcon {
                                name: row.isDebt ? "arrow_upward" : "arrow_downward"
                                color: row.tint
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "transactionTitle"
                                    Layout.fillWidth: true
                                    text: row.notes !== "" ? row.notes : (row.isDebt ? Tr.t("new_debt") : Tr.t("payment_settled"))
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    horizontalAlignment: Text.AlignLeft
                                }
                                Label {
                                    text: row.dateText
                                    font.pixelSize: 12
                                    color: AppTheme.current.hintColor
                                    horizontalAlignment: Text.AlignLeft
                                }
                            }
                            ColumnLayout {
                                spacing: 2
                                Label {
                                    objectName: "transactionAmount"
                                    Layout.alignment: Qt.AlignRight
                                    text: NumberFormat.withSign(row.isDebt ? "+ " : "- ", NumberFormat.fixed2(row.amount))
                                    color: row.tint
                                    font.bold: true
                                }
                                Label {
                                    Layout.alignment: Qt.AlignRight
                                    text: row.currency
                                    textFormat: Text.PlainText
                                    font.pixelSize: 12
                                    color: AppTheme.current.hintColor
                                }
                            }
                        }
                        AttachmentBox {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 180
                            visible: row.attachmentUrl !== ""
                            url: row.attachmentUrl
                        }
                    }
                }
            }
        }
    }
}
