import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Shown after a sale while printing after a sale is off: print its receipt (and kitchen
// ticket) by hand, or look at its details. It only tells that the sale is done: a person's
// keys work it (Tab, Space; Enter and Escape close it as "done" does) and run nothing of the
// till beneath it, but a scanner's code goes to the till, into the next cart, and puts the
// dialog away.
AppDialog {
    id: dialog
    objectName: "PosSaleCompletedDialog"
    required property PosHomeController home
    // The cashier screen reads it: a scanner's keys pass this dialog by.
    readonly property bool letsScansThrough: true
    property var saleId: 0
    property string invoiceNo: ""

    function show(id: var, invoice: string) {
        saleId = id
        invoiceNo = invoice
        open()
    }

    modal: true
    focus: true
    anchors.centerIn: Overlay.overlay
    // A tap beside it does not close it; Escape does.
    closePolicy: Popup.CloseOnEscape
    onOpened: content.forceActiveFocus()

    component PrintEntry: ItemDelegate {
        id: entry
        property string iconName
        Layout.fillWidth: true
        contentItem: RowLayout {
            spacing: 16
            AppIcon { name: entry.iconName; color: AppTheme.current.bodyTextColor }
            Label { Layout.fillWidth: true; text: entry.text }
        }
    }

    header: ColumnLayout {
        spacing: 16
        AppIcon { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 16; name: "check_circle"; size: 64; color: AppTheme.current.accentGreen }
        Label {
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            text: Tr.t("sale_completed_successfully")
            font.pixelSize: 18
            font.bold: true
        }
    }
    ColumnLayout {
        id: content
        spacing: 0
        focus: true
        Keys.onReturnPressed: dialog.close()
        Keys.onEnterPressed: dialog.close()
        Label { objectName: "saleCompletedInvoiceNo"; text: Tr.t("invoice_no") + ": " + dialog.invoiceNo }
        Item { implicitHeight: 24 }
        PrintEntry {
            objectName: "printCashierReceiptEntry"
            iconName: "receipt"
            text: Tr.t("print_cashier_receipt")
            onClicked: dialog.home.printCashierReceipt(dialog.saleId)
        }
        PrintEntry {
            objectName: "printKitchenReceiptEntry"
            visible: dialog.home.sale.printing.kotEnabled
            iconName: "restaurant"
            text: Tr.t("print_kitchen_receipt")
            onClicked: dialog.home.sale.printing.printKitchenReceipt(dialog.saleId)
        }
    }
    footer: DialogButtonBox {
        Button { objectName: "saleCompletedDoneButton"; text: Tr.t("done"); flat: true; onClicked: dialog.close() }
        PrimaryButton {
            objectName: "saleCompletedDetailsButton"
            text: Tr.t("view_details")
            onClicked: { dialog.close(); dialog.home.openSaleDetails(dialog.saleId) }
        }
    }
}
