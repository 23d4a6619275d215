pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The lines of a new journal entry: a heading row, one row per line (account, debit, credit
// and a delete button), a row that adds a line, and the totals with their difference, green
// while the entry balances and red while it does not. Each row keeps its fields when a row
// above it is removed. The texts are the journal's fixed Arabic ones, in both languages.
ColumnLayout {
    id: editor
    required property JournalEntriesControllerImpl controller
    readonly property real unit: Math.max(0, width - 48 - 24) / 7
    readonly property var accountNames: names(controller.accounts)

    function names(accounts: var): var { return accounts.map(account => account.name) }

    spacing: 10

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 40
        radius: 8
        color: AppTheme.current.inputFill
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            spacing: 8
            Label { Layout.preferredWidth: editor.unit * 3; horizontalAlignment: Text.AlignLeft; text: "الحساب"; font.bold: true }
            Label { Layout.preferredWidth: editor.unit * 2; text: "مدين"; font.bold: true; horizontalAlignment: Text.AlignHCenter }
            Label { Layout.preferredWidth: editor.unit * 2; text: "دائن"; font.bold: true; horizontalAlignment: Text.AlignHCenter }
            Item { Layout.preferredWidth: 40 }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        implicitHeight: block.implicitHeight + 16
        radius: 8
        color: "transparent"
        border.width: 1
        border.color: AppTheme.current.dividerColor

        ColumnLayout {
            id: block
            anchors.fill: parent
            anchors.margins: 8
            spacing: 8

            Repeater {
                model: editor.controller.lineControllers
                // A row of fixed parts of the editor's width, not a layout of preferred widths: the
                // parts follow every change of the width (a window made smaller and larger again
                // left a layout's row with one field at its old width and the account box
                // stretched over the room it left).
                delegate: Row {
                    id: lineRow
                    required property int index
                    required property JournalLineController object
                    objectName: "lineRow" + index
                    Layout.fillWidth: true
                    spacing: 8

                    // The fields follow the line's texts (the controller filters what is typed
                    // and empties one side when the other gets an amount).
                    function sync() {
                        if (debitField.text !== object.debitText)
                            debitField.text = object.debitText
                        if (creditField.text !== object.creditText)
                            creditField.text = object.creditText
                    }
                    Component.onCompleted: sync()
                    Connections {
                        target: lineRow.object
                        function onChanged() { lineRow.sync() }
                    }

                    ColumnLayout {
                        width: editor.unit * 3
                        spacing: 2
                        ChoiceBox {
                            id: accountBox
                            objectName: "accountBox"
                            Layout.fillWidth: true
                            model: editor.accountNames
                            hint: "اختر حساب"
                            chosen: {
                                const accounts = editor.controller.accounts
                                for (let i = 0; i < accounts.length; ++i)
                                    if (accounts[i].id === lineRow.object.accountId)
                                        return i
                                return -1
                            }
                            onActivated: row => editor.controller.setLineAccount(lineRow.index, editor.controller.accounts[row].id)
                            delegate: ItemDelegate {
                                id: choice
                                required property int index
                                required property string modelData
                                width: ListView.view ? ListView.view.width : implicitWidth
                                contentItem: Label { text: choice.modelData; elide: Text.ElideRight }
                                highlighted: accountBox.highlightedIndex === index
                            }
                        }
                        FieldError {
                            Layout.fillWidth: true
                            text: lineRow.object.accountError
                        }
                    }
                    AppTextField {
                        id: debitField
                        objectName: "debitField"
                        width: editor.unit * 2
                        horizontalAlignment: Text.AlignHCenter
                        filled: true
                        placeholderText: "0.00"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onTextEdited: {
                            editor.controller.setLineDebit(lineRow.index, text)
                            lineRow.sync()
                        }
                    }
                    AppTextField {
                        id: creditField
                        objectName: "creditField"
                        width: editor.unit * 2
                        horizontalAlignment: Text.AlignHCenter
                        filled: true
                        placeholderText: "0.00"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onTextEdited: {
                            editor.controller.setLineCredit(lineRow.index, text)
                            lineRow.sync()
                        }
                    }
                    IconButton {
                        objectName: "removeLine"
                        width: 40
                        iconName: "delete"
                        iconColor: AppTheme.current.error
                        enabled: editor.controller.canRemoveLines
                        opacity: enabled ? 1 : 0.4
                        ToolTip.visible: hovered
                        ToolTip.text: "حذف السطر"
                        onClicked: editor.controller.removeLine(lineRow.index)
                    }
                }
            }

            ItemDelegate {
                objectName: "addLine"
                Layout.fillWidth: true
                onClicked: editor.controller.addLine()
                contentItem: RowLayout {
                    spacing: 8
                    AppIcon { name: "add"; size: 22; color: AppTheme.current.primaryColor }
                    Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: "إضافة سطر"; color: AppTheme.current.primaryColor }
                }
            }
        }
    }

    Rectangle {
        id: totalsBox
        objectName: "totalsBox"
        readonly property color tone: editor.controller.isBalanced ? AppTheme.current.success : AppTheme.current.error
        Layout.fillWidth: true
        implicitHeight: totals.implicitHeight + 24
        radius: 8
        color: editor.controller.isBalanced ? AppTheme.current.balancedFill : AppTheme.current.unbalancedFill
        border.width: 1
        border.color: tone

        ColumnLayout {
            id: totals
            anchors.fill: parent
            anchors.margins: 12
            spacing: 6
            RowLayout {
                Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: "إجمالي المدين:" }
                Label { objectName: "debitTotal"; text: editor.controller.debitTotal; font.bold: true }
            }
            RowLayout {
                Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: "إجمالي الدائن:" }
                Label { objectName: "creditTotal"; text: editor.controller.creditTotal; font.bold: true }
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
            RowLayout {
                Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: "الفرق:"; color: totalsBox.tone; font.bold: true }
                Label { objectName: "difference"; text: editor.controller.difference; color: totalsBox.tone; font.bold: true }
            }
        }
    }
}
