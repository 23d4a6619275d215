import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Shown after a sale while printing after a sale is off: print its receipt (and kitchen
// ticket) by hand, or look at its details.
AppDialog {
    id: dialog
    objectName: "PosSaleCompletedDialog"
    required property PosHomeController home
    property var saleId: 0
    property string invoiceNo: ""

    function show(id: var, invoice: string) {
        saleId = id
        invoiceNo = invoice
        open()
    }

    modal: true
    anchors.centerIn: Overlay.overlay
    closePolicy: Popup.NoAutoClose
    header: ColumnLayout {
        spacing: 16
        AppIcon { Layout.alignment: Qt.AlignHCenter; Layout.topMargin: 16; name: "check_circle"; size: 64; color: AppTheme.current.accentGreen }
        Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("sale_completed_successfully"); font.pixelSize: 18; font.bold: true }
    }
    ColumnLayout {
        spacing: 8
        Label { text: Tr.t("invoice_no") + ": " + dialog.invoiceNo }
        Item { implicitHeight: 16 }
        ItemDelegate {
            Layout.fillWidth: true
            text: Tr.t("print_cashier_receipt")
            onClicked: dialog.home.printCashierReceipt(dialog.saleId)
        }
        ItemDelegate {
            Layout.fillWidth: true
            visible: dialog.home.sale.printing.kotEnabled
            text: Tr.t("print_kitchen_receipt")
            onClicked: dialog.home.sale.printing.printKitchenReceipt(dialog.saleId)
        }
    }
    footer: DialogButtonBox {
        Button { text: Tr.t("done"); flat: true; onClicked: dialog.close() }
        Button {
            text: Tr.t("view_details")
            highlighted: true
            onClicked: { dialog.close(); dialog.home.openSaleDetails(dialog.saleId) }
        }
    }
}
