pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Adds an income or an expense: its type, amount, category account, payment or deposit
// account, date and notes. The screen opens on an empty form of an expense dated today.
Page {
    id: page
    objectName: "AddTransactionView"
    required property TransactionsController controller
    readonly property bool isExpense: controller.transactionType === "expense"

    background: HomeBackground { }

    Component.onCompleted: {
        controller.fetchDataForAddScreen()
        controller.clearAddTransactionFields()
    }

    // "d MMMM yyyy" in the language shown, from a "yyyy-MM-dd" text.
    function dateLabel(isoDate: string): string {
        const parts = isoDate.split("-")
        if (parts.length !== 3)
            return ""
        const day = new Date(parseInt(parts[0]), parseInt(parts[1]) - 1, parseInt(parts[2]), 12)
        return day.toLocaleDateString(Qt.locale(Tr.locale), "d MMMM yyyy")
    }
    // The names of {id, name} choices, and the index of the one whose id is `current`.
    function names(items: var): var { return items.map(account => account.name) }
    function indexOf(items: var, current: var): int {
        for (let i = 0; i < items.length; ++i)
            if (items[i].id === current)
                return i
        return -1
    }

    component FormRow: RowLayout {
        id: formRow
        property string icon: ""
        property string label: ""
        default property alias field: holder.data
        Layout.fillWidth: true
        spacing: 10
        AppIcon { name: formRow.icon; size: 22; color: AppTheme.current.primaryColor }
        Label { Layout.preferredWidth: 90; text: formRow.label; font.weight: Font.DemiBold; elide: Text.ElideRight }
        Item {
            id: holder
            Layout.fillWidth: true
            implicitHeight: childrenRect.height
        }
    }
    component SectionTitle: Label {
        font.bold: true
        font.pixelSize: 16
        color: AppTheme.current.primaryColor
    }
    component Divider: Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            Item { implicitWidth: 48; implicitHeight: 40 }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("add new ")
                font.pixelSize: 20
                font.bold: true
            }
            BackButton {
                objectName: "backButton"
                onClicked: {
                    ShellActions.closeSnackbars()
                    Router.back()
                }
            }
            AppButton {
                objectName: "openAttachments"
                kind: AppButton.Text
                text: "Open Attachments"
                onClicked: Router.toNamed("/attachments")
            }
        }

        Flickable {
            id: scroller
            objectName: "formScroller"
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentHeight: column.implicitHeight + 24
            clip: true
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                width: scroller.width
                spacing: 16

                Rectangle {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: 72
                    implicitHeight: 72
                    radius: 36
                    color: AppTheme.current.primaryColor
                    AppIcon {
                        anchors.centerIn: parent
                        name: "description"
                        size: 36
                        color: AppTheme.current.onPrimary
                    }
                }

                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: card.implicitHeight + 32
                    radius: 16
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor

                    ColumnLayout {
                        id: card
                        anchors.fill: parent
                        anchors.margins: 16
                        spacing: 12

                        SectionTitle { text: Tr.t("type") }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            Repeater {
                                model: [
                                    { value: "expense", key: "expenses", icon: "arrow_upward" },
                                    { value: "income", key: "income", icon: "arrow_downward" },
                                ]
                                delegate: AppButton {
                                    id: segment
                                    required property var modelData
                                    readonly property bool selected: page.controller.transactionType === modelData.value
                                    objectName: "type_" + modelData.value
                                    Layout.fillWidth: true
                                    kind: AppButton.Custom
                                    customFill: !selected ? AppTheme.current.inputFill
                                              : modelData.value === "expense" ? AppTheme.current.expenseRow : AppTheme.current.primaryColor
                                    customForeground: selected ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
                                    iconName: modelData.icon
                                    text: Tr.t(modelData.key)
                                    onClicked: page.controller.transactionType = modelData.value
                                }
                            }
                        }
                        Divider { }
                        SectionTitle { text: Tr.t("transaction details") }
                        FormRow {
                            icon: "payments"
                            label: Tr.t("amount")
                            ColumnLayout {
                                width: parent.width
                                spacing: 2
                                AppTextField {
                                    objectName: "amountField"
                                    horizontalAlignment: Text.AlignLeft
                                    Layout.fillWidth: true
                                    filled: true
                                    placeholderText: "0.00"
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    text: page.controller.amount
                                    onTextEdited: page.controller.amount = text
                                }
                                FieldError {
                                    Layout.fillWidth: true
                                    text: page.controller.amountError
                                }
                            }
                        }
                        Divider { }
                        FormRow {
                            icon: "category"
                            label: Tr.t("category")
                            ChoiceBox {
                                id: categoryBox
                                objectName: "categoryBox"
                                readonly property var items: page.isExpense ? page.controller.expenseAccounts : page.controller.incomeAccounts
                                width: parent.width
                                model: page.names(items)
                                chosen: page.indexOf(items, page.controller.selectedCategoryId)
                                hint: page.isExpense ? "اختر فئة المصروف" : "اختر فئة الإيراد"
                                onActivated: row => page.controller.selectCategory(categoryBox.items[row].id)
                            }
                        }
                        Divider { }
                        FormRow {
                            icon: "account_balance_wallet"
                            label: Tr.t("account")
                            ChoiceBox {
                                objectName: "accountBox"
                                width: parent.width
                                model: page.names(page.controller.assetAccounts)
                                chosen: page.indexOf(page.controller.assetAccounts, page.controller.selectedAccountId)
                                hint: "اختر حساب الدفع/الإيداع"
                                onActivated: row => page.controller.selectAccount(page.controller.assetAccounts[row].id)
                            }
                        }
                        Divider { }
                        FormRow {
                            icon: "calendar_today"
                            label: Tr.t("date")
                            ItemDelegate {
                                objectName: "dateRow"
                                width: parent.width
                                text: page.dateLabel(page.controller.selectedDateText)
                                onClicked: datePicker.openAt(page.controller.selectedDateText)
                            }
                        }
                        Divider { }
                        FormRow {
                            icon: "notes"
                            label: Tr.t("Notes")
                            AppTextField {
                                objectName: "notesField"
                                horizontalAlignment: Text.AlignLeft
                                width: parent.width
                                filled: true
                                placeholderText: "أضف ملاحظات (اختياري)"
                                text: page.controller.notes
                                onTextEdited: page.controller.notes = text
                            }
                        }
                    }
                }
            }
        }

        // Below the form, never scrolled away: what became of a save and the save button.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.saveNotice
        }
        CustomElevatedButton {
            objectName: "saveTransactionButton"
            Layout.fillWidth: true
            text: Tr.t("save transaction")
            iconName: "check_circle"
            loading: page.controller.saveStatus === StatusRequest.loading
            onClicked: page.controller.saveTransaction()
        }
    }

    DatePickerDialog {
        id: datePicker
        minimumDate: "2000-01-01"
        maximumDate: "2101-01-01"
        onPicked: isoDate => {
            const parts = isoDate.split("-")
            // Noon, so that no time zone moves the day.
            page.controller.selectedDate = new Date(parseInt(parts[0]), parseInt(parts[1]) - 1, parseInt(parts[2]), 12)
        }
    }
}
