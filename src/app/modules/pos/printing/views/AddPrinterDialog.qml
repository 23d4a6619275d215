pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The add-printer dialog: name, kind, paper width and the inputs of the chosen kind. The
// inputs live in the dialog state; "save" closes the dialog only when the state took them.
// A tap outside does not close it.
AppDialog {
    id: dialog
    objectName: "addPrinterDialog"
    required property AddPrinterDialogState dialogState
    readonly property var kinds: [
        { value: "network", label: "Network" },
        { value: "bluetooth", label: "Bluetooth" },
        { value: "windows", label: "Windows Printer" },
        { value: "usb", label: "USB" }
    ]

    function openFresh() {
        dialogState.reset()
        open()
    }
    function kindRow(): int {
        for (let i = 0; i < kinds.length; ++i) {
            if (kinds[i].value === dialogState.kind)
                return i
        }
        return 0
    }

    // The caption above an input: the input's own placeholder goes once something is typed.
    component Caption: Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        font.bold: true
    }

    title: Tr.t("add_new_printer")
    modal: true
    // The keyboard comes into the form as it opens, so Tab walks its fields from the first.
    focus: true
    closePolicy: Popup.CloseOnEscape
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, (Overlay.overlay ? Overlay.overlay.width : 420) - 32)
    height: Math.min(implicitHeight, (Overlay.overlay ? Overlay.overlay.height : 600) - 32)

    FormScroll {
        anchors.fill: parent
        implicitHeight: fields.implicitHeight
        contentHeight: fields.implicitHeight
        ColumnLayout {
            id: fields
            width: parent.width
            spacing: 10

            Caption { text: Tr.t("printer_name") }
            AppTextField {
                objectName: "printerName"
                Layout.fillWidth: true
                placeholderText: Tr.t("printer_name")
                text: dialog.dialogState.name
                onTextEdited: dialog.dialogState.name = text
            }
            Caption { text: "Connection Type" }
            ChoiceBox {
                objectName: "printerKind"
                Layout.fillWidth: true
                model: dialog.kinds.map(kind => kind.label)
                chosen: dialog.kindRow()
                onActivated: index => dialog.dialogState.kind = dialog.kinds[index].value
            }
            Caption { text: Tr.t("paper_size") }
            ChoiceBox {
                objectName: "paperSize"
                Layout.fillWidth: true
                model: ["80mm", "58mm"]
                chosen: dialog.dialogState.paperSize === 58 ? 1 : 0
                onActivated: index => dialog.dialogState.paperSize = index === 1 ? 58 : 80
            }

            // One address input for every kind but USB; its label follows the kind.
            Caption { visible: addressField.visible; text: addressField.placeholderText }
            AppTextField {
                id: addressField
                objectName: "printerAddress"
                Layout.fillWidth: true
                visible: dialog.dialogState.kind !== "usb"
                placeholderText: dialog.dialogState.kind === "bluetooth" ? Tr.t("mac_address")
                               : dialog.dialogState.kind === "windows" ? "Windows Printer Name" : Tr.t("ip_address")
                text: dialog.dialogState.address
                onTextEdited: dialog.dialogState.address = text
            }
            Label {
                Layout.fillWidth: true
                visible: dialog.dialogState.kind === "windows"
                text: "مثال: POS-80 أو اسم الطابعة في الويندوز"
                wrapMode: Text.Wrap
                font.pixelSize: 12
                color: AppTheme.current.hintColor
            }
            Caption { visible: portField.visible; text: portField.placeholderText }
            AppTextField {
                id: portField
                objectName: "printerPort"
                Layout.fillWidth: true
                visible: dialog.dialogState.kind === "network" || dialog.dialogState.kind === "usb"
                placeholderText: Tr.t("port_default")
                inputMethodHints: Qt.ImhDigitsOnly
                text: dialog.dialogState.port
                onTextEdited: dialog.dialogState.port = text
            }
            Caption { visible: dialog.dialogState.kind === "usb"; text: Tr.t("vendor_id") }
            AppTextField {
                objectName: "vendorId"
                Layout.fillWidth: true
                visible: dialog.dialogState.kind === "usb"
                placeholderText: Tr.t("vendor_id")
                text: dialog.dialogState.vendorId
                onTextEdited: dialog.dialogState.vendorId = text
            }
            Caption { visible: dialog.dialogState.kind === "usb"; text: Tr.t("product_id") }
            AppTextField {
                objectName: "productId"
                Layout.fillWidth: true
                visible: dialog.dialogState.kind === "usb"
                placeholderText: Tr.t("product_id")
                text: dialog.dialogState.productId
                onTextEdited: dialog.dialogState.productId = text
            }
            SwitchDelegate {
                Layout.fillWidth: true
                visible: dialog.dialogState.kind === "bluetooth"
                text: Tr.t("ble")
                checked: dialog.dialogState.isBle
                onToggled: dialog.dialogState.isBle = checked
            }
            SwitchDelegate {
                Layout.fillWidth: true
                visible: dialog.dialogState.kind === "bluetooth"
                text: Tr.t("auto_connect")
                checked: dialog.dialogState.autoConnect
                onToggled: dialog.dialogState.autoConnect = checked
            }
        }
    }

    footer: DialogButtonBox {
        Button {
            objectName: "cancelAddPrinter"
            text: Tr.t("cancel")
            flat: true
            onClicked: dialog.close()
        }
        PrimaryButton {
            objectName: "saveAddPrinter"
            text: Tr.t("save")
            onClicked: {
                if (dialog.dialogState.save())
                    dialog.close()
            }
        }
    }
}
