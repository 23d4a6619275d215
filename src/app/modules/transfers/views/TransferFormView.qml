pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Adds or edits a transfer: the source and target accounts, the amount, the operation date
// and a note. The controller checks the form when saving and reports by snackbars.
Page {
    id: page
    objectName: "TransferFormView"
    required property TransfersController controller
    // The mode as it was when the screen was opened.
    property bool editing: false
    Component.onCompleted: editing = controller.isEditing

    background: HomeBackground { }

    component AccountBox: ChoiceBox {
        id: box
        property var current: null
        readonly property var accounts: page.controller.accounts
        signal picked(var id)
        Layout.fillWidth: true
        model: accounts.map(account => account.name)
        chosen: {
            for (let i = 0; i < accounts.length; ++i)
                if (accounts[i].id === current)
                    return i
            return -1
        }
        onActivated: row => picked(accounts[row].id)
        background: Rectangle {
            implicitHeight: 52
            radius: 12
            color: "transparent"
            border.width: 1
            border.color: box.activeFocus ? AppTheme.current.primaryColor : AppTheme.current.dividerColor
        }
    }

    // A transfer in doubt and what became of the last one: below the scrolled form, never
    // scrolled away nor over a field; the form's own button stays where it is.
    footer: ChangeDoubtNotice {
        notice: page.controller.changeNotice
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        CustomHeaderWithIcons {
            Layout.fillWidth: true
            title: Tr.t(page.editing ? "edit_transfer" : "add_transfer")
        }

        // A save that failed leaves the form as typed, with the reason above the button.
        HandlingDataView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            status: page.controller.saveStatus === StatusRequest.loading ? StatusRequest.loading : StatusRequest.none

            Flickable {
                id: scroller
                objectName: "formScroller"
                anchors.fill: parent
                contentHeight: sheet.height + 24
                clip: true
                ScrollBar.vertical: ScrollBar { }

                // The form on a card of its own: the page's decorations stay behind it, never
                // behind a label or a field.
                Rectangle {
                    id: sheet
                    objectName: "formSheet"
                    width: scroller.width
                    height: form.implicitHeight + 32
                    radius: 16
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor

                    ColumnLayout {
                        id: form
                        x: 16
                        y: 16
                        width: sheet.width - 32
                        spacing: 14

                        Label { text: Tr.t("from_account_hint"); color: AppTheme.current.hintColor }
                        AccountBox {
                            objectName: "fromAccountBox"
                            hint: Tr.t("from_account_hint")
                            current: page.controller.fromAccountId
                            onPicked: id => page.controller.selectFromAccount(id)
                        }
                        Label { text: Tr.t("to_account_hint"); color: AppTheme.current.hintColor }
                        AccountBox {
                            objectName: "toAccountBox"
                            hint: Tr.t("to_account_hint")
                            current: page.controller.toAccountId
                            onPicked: id => page.controller.selectToAccount(id)
                        }
                        CustomTextFormField {
                            objectName: "amountField"
                            Layout.fillWidth: true
                            label: Tr.t("amount")
                            leadingIcon: "payments"
                            text: page.controller.amount
                            onEdited: text => page.controller.amount = text
                        }
                        Rectangle {
                            objectName: "operationDateTile"
                            Layout.fillWidth: true
                            implicitHeight: dateTexts.implicitHeight + 20
                            radius: 12
                            color: "transparent"
                            border.width: 1
                            border.color: AppTheme.current.dividerColor
                            TapHandler { onTapped: datePicker.openAt(page.controller.operationDateText) }
                            ColumnLayout {
                                id: dateTexts
                                anchors.left: parent.left
                                anchors.right: dateIcon.left
                                anchors.leftMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 2
                                Label { text: Tr.t("operation_date"); font.weight: Font.DemiBold }
                                Label {
                                    objectName: "operationDate"
                                    text: page.controller.operationDateText !== "" ? page.controller.operationDateText : Tr.t("select_date")
                                    color: AppTheme.current.hintColor
                                }
                            }
                            AppIcon {
                                id: dateIcon
                                anchors.right: parent.right
                                anchors.rightMargin: 16
                                anchors.verticalCenter: parent.verticalCenter
                                name: "calendar_today"
                                size: 22
                                color: AppTheme.current.primaryColor
                            }
                        }
                        CustomTextFormField {
                            objectName: "noteField"
                            Layout.fillWidth: true
                            label: Tr.t("notes")
                            leadingIcon: "note"
                            maximumLines: 3
                            text: page.controller.note
                            onEdited: text => page.controller.note = text
                        }
                        Rectangle {
                            objectName: "saveRefusal"
                            Layout.fillWidth: true
                            visible: page.controller.saveRefusal !== ""
                            implicitHeight: refusalText.implicitHeight + 20
                            radius: 12
                            color: AppTheme.current.unbalancedFill
                            Label {
                                id: refusalText
                                anchors.fill: parent
                                anchors.margins: 10
                                wrapMode: Text.Wrap
                                textFormat: Text.PlainText
                                text: Tr.t(page.controller.saveRefusal)
                                color: AppTheme.current.bodyTextColor
                            }
                        }
                        CustomElevatedButton {
                            objectName: "saveTransferButton"
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            text: Tr.t("save_transfer")
                            iconName: "check_circle"
                            loading: page.controller.saveStatus === StatusRequest.loading
                            onClicked: page.controller.saveTransfer()
                        }
                    }
                }
            }
        }
    }

    DatePickerDialog {
        id: datePicker
        minimumDate: "2000-01-01"
        maximumDate: "2101-01-01"
        onPicked: isoDate => {
            const parts = isoDate.split("-")
            // Noon, so that no time zone moves the day.
            page.controller.operationDate = new Date(parseInt(parts[0]), parseInt(parts[1]) - 1, parseInt(parts[2]), 12)
        }
    }
}
