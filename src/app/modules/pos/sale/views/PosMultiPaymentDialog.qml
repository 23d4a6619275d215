pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// Several payments of different methods and accounts, each with a note, optionally leaving a
// part on credit; the preview shows what is covered, what remains and the change.
AppDialog {
    id: dialog
    objectName: "PosMultiPaymentDialog"
    property PosMultiPaymentDialogState dialogState: null
    readonly property bool wide: width >= 700

    function start(state: PosMultiPaymentDialogState) {
        dialogState = state
        open()
    }
    function money(value: real): string { return NumberFormat.fixed2(value) }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Overlay.overlay && Overlay.overlay.width > 900 ? 760 : (Overlay.overlay ? Overlay.overlay.width * 0.9 : 760)
    height: Math.min(implicitHeight, Overlay.overlay ? Overlay.overlay.height - 40 : implicitHeight)
    closePolicy: Popup.CloseOnEscape
    onClosed: {
        if (dialogState)
            dialogState.dispose()
        dialogState = null
    }
    Connections {
        target: dialog.dialogState
        function onCloseRequested() { dialog.close() }
    }

    header: RowLayout {
        spacing: 8
        Item { implicitWidth: 16 }
        AppIcon { objectName: "splitMark"; name: "call_split"; size: 22; color: AppTheme.current.accentText }
        Label {
            Layout.fillWidth: true
            Layout.topMargin: 16
            Layout.bottomMargin: 8
            horizontalAlignment: Text.AlignLeft
            text: "دفع متعدد"
            font.pixelSize: 18
            font.bold: true
        }
        ToolButton {
            objectName: "addPaymentRow"
            contentItem: AppIcon { name: "add_circle"; size: 24; color: AppTheme.current.accentGreen }
            onClicked: dialog.dialogState.addRow()
        }
        Item { implicitWidth: 8 }
    }

    ScrollView {
        anchors.fill: parent
        contentWidth: availableWidth
        ColumnLayout {
            // Held off the scroll view's edges, which clip: the drop-downs' edges and shadows show.
            x: 4
            width: parent.width - 8
            spacing: 12
            Repeater {
                model: dialog.dialogState ? dialog.dialogState.rows : []
                delegate: GridLayout {
                    id: rowItem
                    required property var modelData
                    required property int index
                    // This row's own part of what no change can give back: the row is marked.
                    readonly property real excess: dialog.dialogState && rowItem.index < dialog.dialogState.rowExcesses.length
                                                   ? dialog.dialogState.rowExcesses[rowItem.index] : 0
                    Layout.fillWidth: true
                    columns: dialog.wide ? 4 : 1
                    columnSpacing: 10
                    rowSpacing: 10
                    ComboBox {
                        objectName: "methodBox"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        model: dialog.dialogState ? dialog.dialogState.paymentTypes : []
                        textRole: "name"
                        valueRole: "value"
                        Component.onCompleted: currentIndex = indexOfValue(rowItem.modelData.method)
                        onActivated: dialog.dialogState.setMethod(rowItem.index, currentValue)
                    }
                    ComboBox {
                        objectName: "accountBox"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 3
                        visible: !rowItem.modelData.isCredit
                        model: rowItem.modelData.accounts
                        textRole: "name"
                        valueRole: "id"
                        Component.onCompleted: currentIndex = indexOfValue(rowItem.modelData.accountId)
                        onActivated: dialog.dialogState.setAccount(rowItem.index, currentValue)
                    }
                    TextField {
                        objectName: "amountField"
                        Layout.fillWidth: true
                        Layout.preferredWidth: 2
                        placeholderText: rowItem.modelData.isCredit ? "مبلغ الأجل" : "المبلغ"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        color: rowItem.excess > 0 ? AppTheme.current.accentRed : Material.foreground
                        Material.accent: rowItem.excess > 0 ? AppTheme.current.accentRed : AppTheme.current.primary
                        text: rowItem.modelData.amountText
                        onTextEdited: dialog.dialogState.setAmount(rowItem.index, text)
                    }
                    ToolButton {
                        objectName: "removePaymentRow"
                        enabled: dialog.dialogState && dialog.dialogState.rows.length >= 2
                        contentItem: AppIcon { name: "delete"; size: 20; color: AppTheme.current.accentRed }
                        onClicked: dialog.dialogState.removeRow(rowItem.index)
                    }
                    Label {
                        objectName: "amountError"
                        readonly property string error: dialog.dialogState && rowItem.index < dialog.dialogState.amountErrors.length
                                                        ? dialog.dialogState.amountErrors[rowItem.index] : ""
                        Layout.fillWidth: true
                        Layout.columnSpan: dialog.wide ? 4 : 1
                        visible: error !== ""
                        text: error !== "" ? Tr.t(error) : ""
                        color: AppTheme.current.accentRed
                    }
                    Label {
                        objectName: "rowExcessMark"
                        Layout.fillWidth: true
                        Layout.columnSpan: dialog.wide ? 4 : 1
                        visible: rowItem.excess > 0
                        text: visible ? Tr.t(rowItem.modelData.isCredit ? "split_row_credit_above_left" : "split_row_non_cash_above_total",
                                             { amount: dialog.money(rowItem.excess) }) : ""
                        color: AppTheme.current.accentRed
                        wrapMode: Text.Wrap
                    }
                    TextField {
                        Layout.fillWidth: true
                        Layout.columnSpan: dialog.wide ? 4 : 1
                        placeholderText: "أدخل ملاحظة الدفع"
                        text: rowItem.modelData.noteText
                        onTextEdited: dialog.dialogState.setNote(rowItem.index, text)
                    }
                }
            }
            MultiLineArea {
                Layout.fillWidth: true
                placeholderText: "أدخل ملاحظة عامة للفاتورة"
                text: dialog.dialogState ? dialog.dialogState.saleNote : ""
                onTextChanged: if (dialog.dialogState) dialog.dialogState.saleNote = text
            }
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: summary.implicitHeight + 16
                radius: 8
                color: AppTheme.current.pageBackground
                ColumnLayout {
                    id: summary
                    anchors.fill: parent
                    anchors.margins: 8
                    component Line: RowLayout {
                        id: line
                        property string label
                        property real amount
                        property color tone: AppTheme.current.bodyTextColor
                        Layout.fillWidth: true
                        Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: line.label }
                        Label { text: dialog.money(line.amount); font.bold: true; color: line.tone }
                    }
                    Line { label: "الإجمالي"; amount: dialog.dialogState ? dialog.dialogState.finalTotal : 0 }
                    Line { label: "المدفوع"; amount: dialog.dialogState ? dialog.dialogState.covered : 0 }
                    Line {
                        objectName: "remainingLine"
                        label: "المتبقي"
                        amount: dialog.dialogState ? dialog.dialogState.remaining : 0
                        // Any cent still due is due.
                        tone: amount > 0 ? AppTheme.current.accentRed : AppTheme.current.accentGreen
                    }
                    Line {
                        objectName: "splitChangeLine"
                        visible: amount > 0
                        label: "الباقي"
                        amount: dialog.dialogState ? dialog.dialogState.change : 0
                        tone: AppTheme.current.accentGreen
                    }
                    // A row above what is left to it, named by its method and amount: no change,
                    // and refused.
                    Line {
                        objectName: "splitExcessLine"
                        visible: amount > 0
                        label: dialog.dialogState && dialog.dialogState.excessLabel !== ""
                               ? Tr.t(dialog.dialogState.excessLabel, { row: dialog.dialogState.excessRowName }) : ""
                        amount: dialog.dialogState ? dialog.dialogState.excess : 0
                        tone: AppTheme.current.accentRed
                    }
                }
            }
        }
    }

    footer: DialogButtonBox {
        Button { objectName: "cancelSplitButton"; text: Tr.t("cancel"); flat: true; onClicked: dialog.close() }
        Button { text: Tr.t("clear"); flat: true; onClicked: dialog.dialogState.clear() }
        PrimaryButton {
            objectName: "completeSaleButton"
            text: Tr.t("complete_sale")
            onClicked: dialog.dialogState.completeSale()
        }
    }
}
