pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qalvorin

// One client's account: the balance on a card coloured by its sign, buttons to add a debt or
// record a payment, and the entries (newest first), each with its photo. The round button
// records an entry by voice.
Page {
    id: page
    objectName: "ClientAccountView"
    required property ClientAccountController controller
    background: Rectangle {
        color: AppTheme.current.pageBackground
    }

    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true

    // Which picture the file dialog is choosing: "" for the add dialog, else an entry's id.
    property string pictureFor: ""

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            title: page.controller.clientName
            subtitle: page.controller.clientPhone
            IconButton {
                objectName: "scheduleReminder"
                iconName: "alarm"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("Schedule a Debt Reminder")
                onClicked: page.controller.scheduleReminder()
            }
        }
    }

    Flickable {
        id: scroller
        objectName: "clientEntries"
        anchors.fill: parent
        anchors.margins: 16
        contentHeight: body.implicitHeight
        bottomMargin: FabClearance.of(voiceButton)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
        }

        ColumnLayout {
            id: body
            width: scroller.width
            spacing: 12
            Rectangle {
                objectName: "balanceCard"
                Layout.fillWidth: true
                implicitHeight: 120
                radius: 20
                readonly property real total: page.controller.totalBalance
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop {
                        position: 0
                        color: page.controller.totalBalance > 0 ? AppTheme.debtGradient.startColor : page.controller.totalBalance < 0 ? AppTheme.positiveGradient.startColor : AppTheme.current.accentGrey
                    }
                    GradientStop {
                        position: 1
                        color: page.controller.totalBalance > 0 ? AppTheme.debtGradient.endColor : page.controller.totalBalance < 0 ? AppTheme.positiveGradient.endColor : AppTheme.current.accentBlueGrey
                    }
                }
                ColumnLayout {
                    anchors.centerIn: parent
                    spacing: 6
                    Label {
                        objectName: "balanceCaption"
                        Layout.alignment: Qt.AlignHCenter
                        color: AppTheme.current.onBrand
                        text: page.controller.totalBalance > 0 ? Tr.t("The Remaining Amount Due") : page.controller.totalBalance < 0 ? Tr.t("Balance for Him (Advance)") : Tr.t("The account is paid")
                    }
                    Label {
                        objectName: "balanceAmount"
                        Layout.alignment: Qt.AlignHCenter
                        color: AppTheme.current.onBrand
                        font.pixelSize: 30
                        font.bold: true
                        text: NumberFormat.fixed2(Math.abs(page.controller.totalBalance)) + " " + Tr.t("ريال")
                    }
                }
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                AppButton {
                    objectName: "addDebtButton"
                    Layout.fillWidth: true
                    kind: AppButton.Danger
                    iconName: "add"
                    text: Tr.t("Add Debt")
                    onClicked: addDialog.openFor(true)
                }
                AppButton {
                    objectName: "recordPaymentButton"
                    Layout.fillWidth: true
                    kind: AppButton.Success
                    iconName: "check"
                    text: Tr.t("Record Payment")
                    onClicked: addDialog.openFor(false)
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: Tr.t("Transaction Record")
                    font.bold: true
                    font.pixelSize: 16
                }
                IconButton {
                    iconName: "picture_as_pdf"
                    ToolTip.visible: hovered
                    ToolTip.text: Tr.t("Export as PDF")
                    onClicked: page.controller.exportAsPdf()
                }
                IconButton {
                    iconName: "share"
                    iconColor: AppTheme.current.success
                    ToolTip.visible: hovered
                    ToolTip.text: Tr.t("Share via WhatsApp")
                    onClicked: page.controller.shareOnWhatsApp()
                }
            }
            Label {
                Layout.fillWidth: true
                Layout.topMargin: 24
                horizontalAlignment: Text.AlignHCenter
                visible: entryRepeater.count === 0
                text: Tr.t("There are no transactions yet")
                color: AppTheme.current.hintColor
            }

            Repeater {
                id: entryRepeater
                model: page.controller.transactions
                delegate: Rectangle {
                    id: tile
                    required property string entryId
                    required property string notes
                    required property real amount
                    required property bool isDebt
                    required property string dateText
                    required property string image
                    readonly property color tone: isDebt ? AppTheme.current.error : AppTheme.current.success
                    Layout.fillWidth: true
                    implicitHeight: tileColumn.implicitHeight + 24
                    radius: 14
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor

                    ColumnLayout {
                        id: tileColumn
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            AppIcon {
                                name: tile.isDebt ? "arrow_upward" : "arrow_downward"
                                color: tile.tone
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    Layout.fillWidth: true
                                    text: tile.notes !== "" ? tile.notes : tile.isDebt ? Tr.t("New Debt") : Tr.t("Payment Settled")
                                    horizontalAlignment: Text.AlignLeft
                                    textFormat: Text.PlainText
                                    font.bold: true
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                }
                                Label {
                                    text: tile.dateText
                                    color: AppTheme.current.hintColor
                                    font.pixelSize: 12
                                }
                            }
                            IconButton {
                                visible: tile.image === ""
                                iconName: "photo_camera"
                                ToolTip.visible: hovered
                                ToolTip.text: Tr.t("add_attachment")
                                onClicked: sourceMenu.openFor(tile.entryId, this)
                            }
                            Label {
                                text: NumberFormat.withSign(tile.isDebt ? "+ " : "- ", NumberFormat.fixed2(tile.amount))
                                color: tile.tone
                                font.bold: true
                            }
                        }
                        Item {
                            Layout.fillWidth: true
                            Layout.preferredHeight: 180
                            visible: tile.image !== ""
                            Image {
                                anchors.fill: parent
                                source: tile.image
                                // Whole and in its own proportions.
                                fillMode: Image.PreserveAspectFit
                                asynchronous: true
                            }
                            Rectangle {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                anchors.bottom: parent.bottom
                                height: 44
                                color: AppTheme.current.scrim
                                RowLayout {
                                    anchors.fill: parent
                                    anchors.leftMargin: 8
                                    anchors.rightMargin: 8
                                    AppButton {
                                        kind: AppButton.Text
                                        iconName: "edit"
                                        textColor: AppTheme.current.onBrand
                                        text: Tr.t("change")
                                        onClicked: sourceMenu.openFor(tile.entryId, this)
                                    }
                                    Item {
                                        Layout.fillWidth: true
                                    }
                                    IconButton {
                                        iconName: "download"
                                        iconColor: AppTheme.current.onBrand
                                        ToolTip.visible: hovered
                                        ToolTip.text: Tr.t("download")
                                        onClicked: page.controller.downloadTransactionImage(tile.entryId)
                                    }
                                    IconButton {
                                        iconName: "share"
                                        iconColor: AppTheme.current.onBrand
                                        ToolTip.visible: hovered
                                        ToolTip.text: Tr.t("share")
                                        onClicked: page.controller.shareTransactionImage(tile.entryId)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        id: voiceButton
        objectName: "voiceEntryButton"
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 24
        width: 56
        height: 56
        ToolTip.visible: hovered
        ToolTip.text: Tr.t("voice_input")
        background: Rectangle {
            radius: width / 2
            color: AppTheme.current.primaryColor
        }
        contentItem: Item {
            BusyIndicator {
                anchors.centerIn: parent
                width: 28
                height: 28
                visible: page.controller.isVoiceDialogOpen
                running: visible
            }
            AppIcon {
                anchors.centerIn: parent
                visible: !page.controller.isVoiceDialogOpen
                name: "mic"
                color: AppTheme.current.onPrimary
            }
        }
        onClicked: page.controller.showVoiceInputDialog()
    }

    // Where a photo comes from.
    AppMenu {
        id: sourceMenu
        function openFor(target, anchorItem) {
            page.pictureFor = target;
            popup(anchorItem, 0, anchorItem.height);
        }
        MenuItem {
            text: Tr.t("camera")
            onTriggered: page.controller.takePhoto(page.pictureFor)
        }
        MenuItem {
            text: Tr.t("gallery")
            onTriggered: pictureDialog.open()
        }
    }

    FileDialog {
        id: pictureDialog
        nameFilters: ["Images (*.jpg *.jpeg *.png *.webp *.bmp)"]
        onAccepted: {
            if (page.pictureFor === "")
                page.controller.pickImageForDialog(selectedFile);
            else
                page.controller.pickImageForTransaction(page.pictureFor, selectedFile);
        }
    }

    AppDialog {
        id: addDialog
        objectName: "addEntryDialog"
        property bool isDebt: true
        function openFor(debt) {
            isDebt = debt;
            amountField.text = "";
            notesField.text = "";
            page.controller.clearDialogImage();
            open();
        }
        anchors.centerIn: parent
        width: Math.min(440, page.width - 48)
        modal: true
        title: isDebt ? "إضافة دين جديد" : "تسجيل دفعة"

        ColumnLayout {
            width: parent.width
            spacing: 12
            AppTextField {
                id: amountField
                objectName: "entryAmount"
                Layout.fillWidth: true
                leadingIcon: "payments"
                placeholderText: Tr.t("amount")
                inputMethodHints: Qt.ImhFormattedNumbersOnly
            }
            AppTextField {
                id: notesField
                objectName: "entryNotes"
                Layout.fillWidth: true
                leadingIcon: "notes"
                placeholderText: Tr.t("Notes (optional)")
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: page.controller.dialogImage === "" ? 64 : 150
                radius: 12
                color: AppTheme.current.inputFill
                border.color: AppTheme.current.dividerColor
                RowLayout {
                    anchors.centerIn: parent
                    visible: page.controller.dialogImage === ""
                    AppIcon {
                        name: "add_a_photo"
                        color: AppTheme.current.hintColor
                    }
                    Label {
                        text: Tr.t("add_attachment")
                        color: AppTheme.current.hintColor
                    }
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: page.controller.dialogImage === ""
                    onClicked: sourceMenu.openFor("", parent)
                }
                Image {
                    anchors.fill: parent
                    visible: page.controller.dialogImage !== ""
                    source: page.controller.dialogImage === "" ? "" : "file://" + page.controller.dialogImage
                    // Whole and in its own proportions.
                    fillMode: Image.PreserveAspectFit
                }
                RoundButton {
                    visible: page.controller.dialogImage !== ""
                    anchors.top: parent.top
                    anchors.right: parent.right
                    anchors.margins: 6
                    width: 32
                    height: 32
                    contentItem: AppIcon {
                        name: "close"
                        size: 18
                    }
                    onClicked: page.controller.removeImageFromDialog()
                }
            }
        }

        footer: DialogButtonBox {
            AppButton {
                kind: AppButton.Text
                text: Tr.t("cancel")
                onClicked: addDialog.close()
            }
            AppButton {
                objectName: "entrySave"
                iconName: "check"
                text: Tr.t("save")
                implicitWidth: 200
                onClicked: if (page.controller.saveFromDialog(addDialog.isDebt, amountField.text, notesField.text))
                    addDialog.close()
            }
        }
    }
}
