import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The invoice discount: a fixed amount or a percentage of the cart.
AppDialog {
    id: dialog
    objectName: "PosInvoiceDiscountDialog"
    required property PosSaleController sale
    required property PosHomeBottomBarState barState
    property string discountType: "fixed"
    property bool hadDiscount: false

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 380
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    onAboutToShow: {
        discountType = sale.cart.discountType
        hadDiscount = sale.cart.invoiceDiscountAmount > 0
        amountField.text = barState.discountInputText()
    }
    onOpened: amountField.forceActiveFocus()

    header: RowLayout {
        spacing: 8
        Item { implicitWidth: 16 }
        AppIcon { name: "local_offer"; size: 22; color: AppTheme.current.accentRed }
        Label { Layout.fillWidth: true; Layout.topMargin: 16; Layout.bottomMargin: 8; text: Tr.t("discount"); font.pixelSize: 18; font.bold: true }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 20
        RowLayout {
            Layout.fillWidth: true
            spacing: 0
            // The chosen mode stands out in the primary colour, so that 10 plainly means 10 in
            // money or 10 %; a click chooses, it never toggles the chosen one off.
            PrimaryButton {
                objectName: "fixedSegment"
                Layout.fillWidth: true
                checked: dialog.discountType === "fixed"
                lit: checked
                text: Tr.t("fixed")
                onClicked: dialog.discountType = "fixed"
            }
            PrimaryButton {
                objectName: "percentageSegment"
                Layout.fillWidth: true
                checked: dialog.discountType === "percentage"
                lit: checked
                text: Tr.t("percentage")
                onClicked: dialog.discountType = "percentage"
            }
        }
        TextField {
            id: amountField
            objectName: "discountAmountField"
            Layout.fillWidth: true
            placeholderText: Tr.t("discount_amount")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            onAccepted: applyButton.clicked()
        }
    }

    footer: DialogButtonBox {
        Button {
            text: Tr.t("remove")
            visible: dialog.hadDiscount
            flat: true
            onClicked: { dialog.barState.removeInvoiceDiscount(); dialog.close() }
        }
        Button { text: Tr.t("cancel"); flat: true; onClicked: dialog.close() }
        PrimaryButton {
            id: applyButton
            objectName: "applyDiscountButton"
            text: Tr.t("apply")
            onClicked: if (dialog.barState.applyInvoiceDiscount(dialog.discountType, amountField.text)) dialog.close()
        }
    }
}
