pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The extras of a product: one box per modifier set with a check box per option, the running
// total of the chosen extras, and the buttons that close the dialog through `dialogState`
// (with the selection, or without a result when cancelled or dismissed).
AppDialog {
    id: dialog
    objectName: "ModifierSelectionDialog"
    required property ModifierSelectionDialogState dialogState
    // Bumped on every change of the selection, so the check boxes read it again.
    property int revision: 0

    modal: true
    // Holds the keyboard while open: nothing typed reaches the till beneath it.
    focus: true
    anchors.centerIn: Overlay.overlay
    title: dialogState.isEditMode ? Tr.t("edit") + " " + dialogState.productName
                                  : dialogState.productName + " - " + Tr.t("extras")

    Connections {
        target: dialog.dialogState
        function onSelectionChanged() { dialog.revision++ }
    }
    // Escape, a tap outside or a dialog that goes away: no result.
    onClosed: if (dialogState) dialogState.cancel()

    Flickable {
        implicitWidth: 520
        implicitHeight: Math.min(column.implicitHeight, 480)
        contentHeight: column.implicitHeight
        clip: true

        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12

            Repeater {
                model: dialog.dialogState.sets
                delegate: Rectangle {
                    id: setBox
                    required property var modelData
                    readonly property int chosenCount: {
                        dialog.revision
                        return dialog.dialogState.selectedCountForSet(modelData.setId)
                    }
                    Layout.fillWidth: true
                    implicitHeight: setColumn.implicitHeight + 20
                    radius: 10
                    color: AppTheme.current.inputFill
                    border.color: AppTheme.current.dividerColor

                    ColumnLayout {
                        id: setColumn
                        x: 10
                        y: 10
                        width: parent.width - 20
                        RowLayout {
                            Label {
                                text: setBox.modelData.name
                                font.pixelSize: 15
                                font.bold: true
                            }
                            Label {
                                objectName: "selectedPill"
                                visible: setBox.chosenCount > 0
                                padding: 4
                                text: setBox.chosenCount + " " + Tr.t("selected")
                                color: AppTheme.current.onAccentFill
                                background: Rectangle {
                                    radius: 8
                                    color: AppTheme.current.accentFill
                                }
                            }
                        }
                        Repeater {
                            model: setBox.modelData.options
                            delegate: RowLayout {
                                id: option
                                required property var modelData
                                readonly property bool ticked: {
                                    dialog.revision
                                    return dialog.dialogState ? dialog.dialogState.isSelected(setBox.modelData.setId, modelData.optionId) : false
                                }
                                Layout.fillWidth: true
                                // The box shows the selection; a click asks the selection to change.
                                CheckBox {
                                    objectName: "optionCheck"
                                    checkable: false
                                    checked: option.ticked
                                    onClicked: dialog.dialogState.toggleModifier(setBox.modelData.setId, option.modelData.optionId)
                                }
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 0
                                    Label {
                                        text: option.modelData.name
                                        font.weight: option.ticked ? Font.Bold : Font.Medium
                                    }
                                    Label {
                                        text: NumberFormat.withSign("+ ", NumberFormat.fixed2(Number(option.modelData.sellPrice)))
                                        color: AppTheme.current.hintColor
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 8
                implicitHeight: totalRow.implicitHeight + 24
                radius: 10
                color: AppTheme.current.inputFill
                border.color: AppTheme.current.success
                RowLayout {
                    id: totalRow
                    anchors.fill: parent
                    anchors.margins: 12
                    Label {
                        Layout.fillWidth: true
                        text: Tr.t("extras_total")
                        font.bold: true
                    }
                    Label {
                        objectName: "extrasTotal"
                        text: NumberFormat.fixed2(dialog.dialogState.totalExtrasPrice)
                        color: AppTheme.current.success
                        font.pixelSize: 18
                        font.bold: true
                    }
                }
            }
        }
    }

    footer: RowLayout {
        spacing: 8
        Item { Layout.fillWidth: true }
        AppButton {
            objectName: "cancelExtras"
            kind: AppButton.Text
            text: Tr.t("cancel")
            onClicked: {
                dialog.dialogState.cancel()
                dialog.close()
            }
        }
        AppButton {
            objectName: "confirmExtras"
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            iconName: "check"
            text: Tr.t(dialog.dialogState.isEditMode ? "save" : "add_to_cart")
            onClicked: {
                dialog.dialogState.confirm()
                dialog.close()
            }
        }
    }
}
