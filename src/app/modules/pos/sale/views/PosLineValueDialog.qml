import QtQuick
import QtQuick.Controls
import Qalvorin

// One number for the selected cart line (its quantity or its discount), asked for from the
// keyboard commands. `submit` says whether the dialog may close.
AppDialog {
    id: dialog
    required property PosSaleController sale
    property int lineIndex: -1
    property bool editsDiscount: false

    function ask(title: string, index: int, text: string, discount: bool) {
        dialog.title = title
        lineIndex = index
        editsDiscount = discount
        valueField.text = text
        open()
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 320
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onOpened: { valueField.forceActiveFocus(); valueField.selectAll() }

    TextField {
        id: valueField
        objectName: "lineValueField"
        width: parent.width
        inputMethodHints: Qt.ImhFormattedNumbersOnly
        onAccepted: saveButton.clicked()
    }
    footer: DialogButtonBox {
        Button { text: Tr.t("cancel"); flat: true; onClicked: dialog.close() }
        PrimaryButton {
            id: saveButton
            text: Tr.t("save")
            onClicked: {
                const saved = dialog.editsDiscount ? dialog.sale.submitLineDiscountDialog(dialog.lineIndex, valueField.text)
                                                   : dialog.sale.submitQuantityDialog(dialog.lineIndex, valueField.text)
                if (saved)
                    dialog.close()
            }
        }
    }
}
