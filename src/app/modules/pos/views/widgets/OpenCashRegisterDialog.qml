import QtQuick
import QtQuick.Controls
import Qalvorin

// The cash in hand to open the register with. "open" hands the text to the register
// controller, which refuses a negative amount and keeps the dialog open on a failure; a
// successful opening closes it.
Dialog {
    id: dialog
    objectName: "OpenCashRegisterDialog"
    required property PosCashRegisterController register

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(420, Overlay.overlay ? Overlay.overlay.width - 32 : 420)
    title: Tr.t("open_cash_register")
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: { amountField.text = ""; amountField.forceActiveFocus() }

    Connections {
        target: dialog.register
        function onOpened() { dialog.close() }
    }

    TextField {
        id: amountField
        objectName: "cashInHandField"
        width: parent.width
        placeholderText: "0.00"
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        Accessible.name: Tr.t("cash_in_hand")
        onAccepted: dialog.register.openWithText(text)
        Label {
            anchors.bottom: parent.top
            text: Tr.t("cash_in_hand")
            font.pixelSize: 12
            color: AppTheme.current.hintColor
        }
    }

    footer: DialogButtonBox {
        Button {
            text: Tr.t("cancel")
            flat: true
            onClicked: dialog.close()
        }
        Button {
            objectName: "openRegisterButton"
            text: Tr.t("open")
            highlighted: true
            enabled: dialog.register.statusRequest !== StatusRequest.loading
            onClicked: dialog.register.openWithText(amountField.text)
        }
    }
}
