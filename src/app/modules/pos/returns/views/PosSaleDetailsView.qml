pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One earlier sale in full: its facts and status chips, its lines and totals, with its
// receipts, a return against it and, for a draft, editing and deleting. Whoever opens the
// screen starts loading the sale; the screen shows the selected sale.
Page {
    id: page
    objectName: "PosSaleDetailsView"
    required property PosSaleController controller
    readonly property var sale: actions.selectedSale
    readonly property bool hasSale: sale.id !== undefined
    readonly property string status: sale.status ?? ""
    background: Rectangle { color: AppTheme.current.pageBackground }

    PosSaleActions { id: actions; history: page.controller }

    // Status colours of this screen (the value compared in lower case).
    function statusColor(value) {
        switch (value.toLowerCase()) {
        case "completed": return AppTheme.current.success
        case "draft": return AppTheme.current.accentOrange
        case "cancelled": return AppTheme.current.error
        default: return AppTheme.current.accentGrey
        }
    }
    function paymentColor(value) {
        switch (value.toLowerCase()) {
        case "paid": return AppTheme.current.success
        case "partial": return AppTheme.current.accentOrange
        case "unpaid": return AppTheme.current.error
        default: return AppTheme.current.accentGrey
        }
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("sale_details")
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            IconButton {
                objectName: "receiptButton"
                visible: page.hasSale
                iconName: "receipt"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("view_receipt")
                onClicked: actions.openReceipt()
            }
            IconButton {
                objectName: "htmlReceiptButton"
                visible: page.hasSale
                iconName: "web"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("view_html_receipt")
                onClicked: actions.openHtmlReceipt()
            }
            IconButton {
                objectName: "editButton"
                visible: page.hasSale && actions.isEditable(page.status)
                iconName: "edit"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("edit")
                onClicked: actions.showEditNotice()
            }
            IconButton {
                objectName: "deleteButton"
                visible: page.hasSale && actions.isEditable(page.status)
                iconName: "delete"
                iconColor: AppTheme.current.error
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("delete")
                onClicked: deleteDialog.open()
            }
            IconButton {
                objectName: "returnsButton"
                visible: page.hasSale && actions.isReturnable(page.status)
                iconName: "assignment_return"
                iconColor: AppTheme.current.accentOrange
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("returns")
                onClicked: actions.returnSelectedSale()
            }
        }
    }

    AppDialog {
        id: deleteDialog
        objectName: "deleteDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(380, page.width - 32)
        title: Tr.t("delete_sale")
        Label { width: parent.width; wrapMode: Text.Wrap; text: Tr.t("confirm_delete_sale") }
        footer: DialogButtonBox {
            Button { text: Tr.t("cancel"); flat: true; onClicked: deleteDialog.close() }
            AppButton {
                objectName: "confirmDeleteButton"
                kind: AppButton.Danger
                text: Tr.t("delete")
                onClicked: {
                    deleteDialog.close()
                    actions.deleteAndLeave(page.sale.id)
                }
            }
        }
    }

    component StatusChip: Label {
        id: chip
        property color tone: AppTheme.current.accentGrey
        leftPadding: 8
        rightPadding: 8
        topPadding: 2
        bottomPadding: 2
        font.pixelSize: 11
        font.bold: true
        color: tone
        background: Rectangle {
            radius: 10
            color: "transparent"
            border.color: chip.tone
            Wash { radius: 10; color: chip.tone }
        }
    }

    component DetailRow: RowLayout {
        id: row
        property string label: ""
        property string value: ""
        default property alias chip: slot.data
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: row.label; color: AppTheme.current.hintColor }
        Label { visible: row.value !== ""; text: row.value }
        Item { id: slot; implicitWidth: childrenRect.width; implicitHeight: childrenRect.height }
    }

    component TotalRow: RowLayout {
        id: total
        property string label: ""
        property real amount: 0
        property bool strong: false
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: total.label; font.bold: total.strong; font.pixelSize: total.strong ? 18 : 14 }
        Label {
            text: NumberFormat.signed2(total.amount)
            font.bold: total.strong
            font.pixelSize: total.strong ? 18 : 14
            color: total.strong ? AppTheme.current.primaryColor : AppTheme.current.bodyTextColor
        }
    }

    component Card: Pane {
        Layout.fillWidth: true
        padding: 16
        background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.history.saleDetailsStatus

        Label {
            objectName: "notFound"
            anchors.centerIn: parent
            visible: !page.hasSale
            text: Tr.t("sale_not_found")
        }

        Flickable {
            anchors.fill: parent
            visible: page.hasSale
            contentHeight: column.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: column
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 16

                Card {
                    objectName: "headerCard"
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 8
                        RowLayout {
                            Label { Layout.fillWidth: true; text: page.sale.invoiceNo ?? ""; font.bold: true; font.pixelSize: 20; elide: Text.ElideRight }
                            Label { text: page.sale.dateText ?? ""; color: AppTheme.current.hintColor }
                        }
                        DetailRow {
                            label: Tr.t("customer")
                            value: page.sale.hasCustomer ? page.sale.customerName : Tr.t("not_applicable")
                        }
                        DetailRow {
                            label: Tr.t("status")
                            StatusChip { text: Tr.word(page.status); tone: page.statusColor(page.status) }
                        }
                        DetailRow {
                            label: Tr.t("payment_status")
                            StatusChip {
                                text: Tr.word(page.sale.paymentStatus ?? "")
                                tone: page.paymentColor(page.sale.paymentStatus ?? "")
                            }
                        }
                        DetailRow { visible: (page.sale.tableName ?? "") !== ""; label: Tr.t("table"); value: page.sale.tableName ?? "" }
                        DetailRow { visible: (page.sale.waiterName ?? "") !== ""; label: Tr.t("waiter"); value: page.sale.waiterName ?? "" }
                    }
                }

                Card {
                    objectName: "productsCard"
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 8
                        Label { text: Tr.t("products"); font.bold: true; font.pixelSize: 17 }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        Repeater {
                            model: page.sale.lines ?? []
                            delegate: ColumnLayout {
                                id: line
                                required property var modelData
                                Layout.fillWidth: true
                                spacing: 4
                                RowLayout {
                                    Layout.fillWidth: true
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: line.modelData.name; font.bold: true; elide: Text.ElideRight }
                                        Label {
                                            visible: line.modelData.variation !== ""
                                            text: line.modelData.variation
                                            font.pixelSize: 12
                                            color: AppTheme.current.hintColor
                                        }
                                        Label {
                                            text: line.modelData.quantityText + " x " + NumberFormat.fixed2(line.modelData.unitPrice)
                                            color: AppTheme.current.hintColor
                                        }
                                    }
                                    Label { text: NumberFormat.fixed2(line.modelData.lineTotal); font.bold: true }
                                }
                                // The add-ons sold with the line, each with its own amount.
                                Repeater {
                                    model: line.modelData.addOns ?? []
                                    delegate: RowLayout {
                                        id: addOn
                                        required property var modelData
                                        objectName: "saleAddOn"
                                        Layout.fillWidth: true
                                        ColumnLayout {
                                            Layout.fillWidth: true
                                            Layout.leftMargin: 16
                                            spacing: 0
                                            Label {
                                                Layout.fillWidth: true
                                                horizontalAlignment: Text.AlignLeft
                                                text: addOn.modelData.name
                                                color: AppTheme.current.hintColor
                                                elide: Text.ElideRight
                                            }
                                            Label {
                                                text: addOn.modelData.quantityText + " x " + NumberFormat.fixed2(addOn.modelData.unitPrice)
                                                font.pixelSize: 12
                                                color: AppTheme.current.hintColor
                                            }
                                        }
                                        Label { text: NumberFormat.fixed2(addOn.modelData.lineTotal); color: AppTheme.current.hintColor }
                                    }
                                }
                            }
                        }
                    }
                }

                Card {
                    objectName: "totalsCard"
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 8
                        TotalRow { label: Tr.t("subtotal"); amount: page.sale.subtotal ?? 0 }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        TotalRow {
                            objectName: "discountRow"
                            visible: (page.sale.discount ?? 0) > 0
                            label: Tr.t("discount")
                            amount: -(page.sale.discount ?? 0)
                        }
                        TotalRow { objectName: "taxRow"; visible: (page.sale.tax ?? 0) > 0; label: Tr.t("tax"); amount: page.sale.tax ?? 0 }
                        TotalRow {
                            objectName: "shippingRow"
                            visible: (page.sale.shipping ?? 0) > 0
                            label: Tr.t("shipping")
                            amount: page.sale.shipping ?? 0
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        TotalRow { label: Tr.t("total"); amount: page.sale.total ?? 0; strong: true }
                    }
                }

                Card {
                    objectName: "returnCard"
                    visible: actions.isReturnable(page.status)
                    AppButton {
                        objectName: "processReturnButton"
                        anchors.left: parent.left
                        anchors.right: parent.right
                        kind: AppButton.Custom
                        customFill: AppTheme.current.accentOrange
                        customForeground: AppTheme.current.onPrimary
                        iconName: "assignment_return"
                        text: Tr.t("process_return")
                        onClicked: actions.returnSelectedSale()
                    }
                }
            }
        }
    }
}
