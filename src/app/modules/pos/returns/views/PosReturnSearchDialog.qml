import QtQuick
import QtQuick.Controls
import Qalvorin

// The invoice number of the sale to return.
AppDialog {
    id: dialog
    objectName: "PosReturnSearchDialog"
    required property PosHomeController home

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 380
    title: Tr.t("return_invoice")
    closePolicy: Popup.NoAutoClose
    onAboutToShow: invoiceField.text = ""
    onOpened: invoiceField.forceActiveFocus()

    function search() {
        const text = invoiceField.text
        close()
        home.returnInvoice(text)
    }

    TextField {
        id: invoiceField
        objectName: "invoiceNoField"
        width: parent.width
        placeholderText: Tr.t("invoice_example_hint")
        Accessible.name: Tr.t("invoice_no")
        onAccepted: dialog.search()
    }
    footer: DialogButtonBox {
        Button { text: Tr.t("cancel"); flat: true; onClicked: dialog.close() }
        PrimaryButton { text: Tr.t("search"); onClicked: dialog.search() }
    }
}
