pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The sales recorded at the location since the cart's sale in doubt was sent: the cashier picks
// the one it became, and the cart closes as after that sale.
AppDialog {
    id: dialog
    objectName: "PosRecordedSalePicker"
    required property PosSaleController sale
    readonly property PosSaleOutcome outcome: sale.outcome
    readonly property int status: outcome.recordedSalesStatus

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 460
    title: Tr.t("choose_recorded_sale")
    closePolicy: Popup.CloseOnEscape
    onOpened: outcome.listRecordedSales()
    // The list is the sales of the cart on screen when it opened: when the till moves on to
    // another cart it closes, and the cashier is told that nothing was done.
    Connections {
        target: dialog.sale
        function onCurrentSessionIdChanged() {
            if (!dialog.opened)
                return
            dialog.close()
            dialog.sale.tellQuestionClosedByMove()
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        Label {
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: AppTheme.current.hintColor
            text: Tr.t("recorded_sales_since_sent")
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: dialog.status === StatusRequest.loading
            running: visible
        }
        Label {
            objectName: "recordedSalesEmpty"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            visible: dialog.status === StatusRequest.failure || (dialog.status === StatusRequest.success && list.count === 0)
            text: dialog.status === StatusRequest.failure ? Tr.t("sales_history_unreadable") : Tr.t("no_sales_since_sent")
        }
        ListView {
            id: list
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(contentHeight, 320)
            clip: true
            model: dialog.outcome.recordedSales
            delegate: ItemDelegate {
                id: row
                objectName: "recordedSaleRow"
                required property var saleId
                required property string invoiceNo
                required property string transactionDate
                required property string finalTotal
                required property string createdBy
                required property bool likeTheSale
                width: ListView.view.width
                contentItem: RowLayout {
                    spacing: 12
                    AppIcon {
                        name: row.likeTheSale ? "check_circle" : "receipt"
                        color: row.likeTheSale ? AppTheme.current.accentGreen : AppTheme.current.hintColor
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { text: Tr.t("invoice_no") + ": " + row.invoiceNo; font.bold: true }
                        Label {
                            text: row.createdBy.length > 0 ? row.transactionDate + " · " + row.createdBy : row.transactionDate
                            font.pixelSize: 12
                            color: AppTheme.current.hintColor
                        }
                        Label {
                            visible: row.likeTheSale
                            text: Tr.t("like_the_sale")
                            font.pixelSize: 12
                            color: AppTheme.current.accentGreen
                        }
                    }
                    Label { text: row.finalTotal; font.bold: true }
                }
                onClicked: {
                    const chosen = row.saleId
                    const sale = dialog.sale
                    dialog.close()
                    // The answer goes back once this handler has returned.
                    Qt.callLater(() => sale.takeRecordedSale(chosen))
                }
            }
        }
    }
    footer: DialogButtonBox {
        Button { objectName: "recordedSalePickerCancel"; text: Tr.t("cancel"); flat: true; onClicked: dialog.close() }
    }
}
