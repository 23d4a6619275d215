pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A return without an invoice on one scrolling form: branch, customer, an optional source
// invoice, products, discount, order tax and refund; the totals and the save button stay
// fixed below it. Every value lives in the controller.
Page {
    id: page
    objectName: "PosDirectReturnView"
    required property PosReturnController controller
    readonly property var totals: {
        controller.directSummaryTick
        return {
            discount: controller.calculateDirectReturnDiscount(),
            tax: controller.calculateDirectReturnTotalTax(),
            refund: controller.calculateDirectReturnFinalTotal()
        }
    }
    readonly property bool sending: controller.directSubmitStatus === StatusRequest.loading
    readonly property var locations: controller.directLocations
    readonly property var taxes: controller.directTaxes
    readonly property var options: controller.paymentOptions
    readonly property var accounts: controller.refundAccounts
    background: Rectangle { color: AppTheme.current.pageBackground }

    Component.onCompleted: controller.ensureDirectReturnData()

    // One share of the lines table's width: the product takes 3, the other columns 2 each,
    // beside the 48-unit delete column.
    readonly property real share: Math.max(0, (width - 32 - 48 - 40) / 11)
    function quantityText(value) {
        return Number.isInteger(value) ? String(value) : NumberFormat.fixed2(value)
    }
    function rateText(rate) { return Math.round(rate) + "%" }
    function openPicker() {
        const dialog = pickerDialog.createObject(page, { selector: page.controller.createProductPicker() }) as PosDirectReturnProductPicker
        dialog.open()
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "  اضافة مرتجع"
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    Component {
        id: pickerDialog
        PosDirectReturnProductPicker {
            onChosen: ids => page.controller.addPickedProducts(ids)
            onClosed: destroy()
        }
    }

    component Field: ColumnLayout {
        id: field
        property string label: ""
        default property alias body: slot.data
        Layout.fillWidth: true
        spacing: 2
        Label { text: field.label; color: AppTheme.current.hintColor; font.pixelSize: 12 }
        Item { id: slot; Layout.fillWidth: true; implicitHeight: childrenRect.height }
    }

    component HitList: ListView {
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(contentHeight, maxHeight)
        property real maxHeight: 180
        visible: count > 0
        clip: true
        Rectangle { anchors.fill: parent; z: -1; radius: 8; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
    }

    HandlingDataView {
        anchors.fill: parent
        anchors.bottomMargin: panel.height
        status: page.controller.directCreateDataStatus

        Flickable {
            anchors.fill: parent
            contentHeight: form.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: form
                x: 16
                y: 16
                width: parent.width - 32
                spacing: 12

                Field {
                    label: "الفرع *"
                    ComboBox {
                        objectName: "branchBox"
                        width: parent.width
                        model: page.locations
                        textRole: "name"
                        valueRole: "id"
                        currentIndex: page.locations.findIndex(l => l.id === page.controller.directLocationId)
                        onActivated: index => page.controller.chooseDirectLocation(page.locations[index].id)
                    }
                }

                Field {
                    label: "العميل"
                    BoundTextField {
                        objectName: "customerSearchField"
                        width: parent.width
                        leadingIcon: "person_search"
                        placeholderText: "ابحث باسم العميل أو الجوال"
                        field: page.controller.directCustomerSearch
                    }
                }
                HitList {
                    objectName: "customerHits"
                    model: page.controller.directCustomerResults
                    delegate: ItemDelegate {
                        id: customerHit
                        required property var modelData
                        width: ListView.view.width
                        contentItem: ColumnLayout {
                            spacing: 0
                            Label { text: customerHit.modelData.name || customerHit.modelData.supplier_business_name || "-" }
                            Label {
                                visible: (customerHit.modelData.mobile ?? "") !== ""
                                text: customerHit.modelData.mobile ?? ""
                                color: AppTheme.current.hintColor
                                font.pixelSize: 12
                            }
                        }
                        onClicked: page.controller.selectDirectCustomer(customerHit.modelData)
                    }
                }
                Label {
                    objectName: "chosenCustomer"
                    Layout.fillWidth: true
                    visible: page.controller.directCustomerResults.length === 0 && page.controller.hasDirectCustomer
                    padding: 10
                    text: "العميل المحدد: " + page.controller.directCustomerName
                    background: Rectangle {
                        radius: 8
                        color: "transparent"
                        Wash { radius: 8; color: AppTheme.current.success }
                    }
                }

                Field {
                    label: "بحث فاتورة أصلية اختياري"
                    BoundTextField {
                        id: invoiceField
                        objectName: "invoiceSearchField"
                        width: parent.width
                        field: page.controller.directInvoiceSearch
                        onAccepted: loadTyped()
                        function loadTyped() {
                            if (text.trim() !== "")
                                page.controller.loadDirectInvoice(text.trim())
                        }
                        IconButton {
                            objectName: "invoiceSearchButton"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.right: parent.right
                            anchors.rightMargin: 4
                            iconName: "search"
                            onClicked: invoiceField.loadTyped()
                        }
                    }
                }
                HitList {
                    objectName: "invoiceHits"
                    model: page.controller.directInvoiceResults
                    delegate: ItemDelegate {
                        id: invoiceHit
                        required property var modelData
                        width: ListView.view.width
                        contentItem: RowLayout {
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label { text: invoiceHit.modelData.invoice_no || "-" }
                                Label { text: invoiceHit.modelData.customer_name || ""; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                            }
                            Label { text: String(invoiceHit.modelData.final_total ?? "") }
                        }
                        onClicked: page.controller.loadDirectInvoice(invoiceHit.modelData.invoice_no || "")
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Field {
                        label: "إضافة منتج"
                        BoundTextField {
                            objectName: "productSearchField"
                            width: parent.width
                            placeholderText: "ابحث باسم المنتج أو الباركود"
                            field: page.controller.directProductSearch
                        }
                    }
                    AppButton {
                        objectName: "pickerButton"
                        Layout.alignment: Qt.AlignBottom
                        implicitHeight: 56
                        iconName: "list"
                        text: "اختيار"
                        onClicked: page.openPicker()
                    }
                }
                HitList {
                    objectName: "productHits"
                    maxHeight: 220
                    model: page.controller.directProductResults
                    delegate: ItemDelegate {
                        id: productHit
                        required property var modelData
                        width: ListView.view.width
                        contentItem: RowLayout {
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label { text: productHit.modelData.name || productHit.modelData.product_name || "-" }
                                Label {
                                    text: [(productHit.modelData.sku ?? "") !== "" ? "SKU: " + productHit.modelData.sku : "",
                                           (productHit.modelData.barcode ?? "") !== "" ? "BARCODE: " + productHit.modelData.barcode : ""]
                                          .filter(t => t !== "").join(" | ")
                                    color: AppTheme.current.hintColor
                                    font.pixelSize: 12
                                }
                            }
                            Label { text: String(productHit.modelData.sell_price_inc_tax ?? productHit.modelData.unit_price_inc_tax ?? 0) }
                        }
                        onClicked: page.controller.pickDirectProduct(productHit.modelData)
                    }
                }

                Label { text: "المنتجات المضافة"; font.bold: true; font.pixelSize: 16 }
                Rectangle {
                    Layout.fillWidth: true
                    implicitHeight: 40
                    radius: 6
                    color: AppTheme.current.brandTeal
                    RowLayout {
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        Label { Layout.preferredWidth: 3 * page.share; horizontalAlignment: Text.AlignLeft; text: "منتج"; color: AppTheme.current.onPrimary; font.bold: true }
                        Label { Layout.preferredWidth: 2 * page.share; horizontalAlignment: Text.AlignLeft; text: "الكمية الأصلية"; color: AppTheme.current.onPrimary; font.bold: true }
                        Label { Layout.preferredWidth: 2 * page.share; horizontalAlignment: Text.AlignLeft; text: "كمية المرتجع"; color: AppTheme.current.onPrimary; font.bold: true }
                        Label { Layout.preferredWidth: 2 * page.share; horizontalAlignment: Text.AlignLeft; text: "سعر الوحدة"; color: AppTheme.current.onPrimary; font.bold: true }
                        Label { Layout.preferredWidth: 2 * page.share; horizontalAlignment: Text.AlignLeft; text: "المجموع"; color: AppTheme.current.onPrimary; font.bold: true }
                        Item { implicitWidth: 48 }
                    }
                }
                Label {
                    objectName: "noLines"
                    visible: page.controller.directReturnItems.count === 0
                    Layout.alignment: Qt.AlignHCenter
                    text: "لا توجد منتجات مضافة"
                    color: AppTheme.current.hintColor
                }
                Repeater {
                    model: page.controller.directReturnItems
                    delegate: RowLayout {
                        id: line
                        required property int index
                        required property string productName
                        required property real quantity
                        required property real unitPriceIncTax
                        required property real maxQuantity
                        required property bool isFreeLine
                        Layout.fillWidth: true
                        // Under the headings, which sit 8 in from the band's sides.
                        Layout.leftMargin: 8
                        Layout.rightMargin: 8
                        Label { Layout.preferredWidth: 3 * page.share; horizontalAlignment: Text.AlignLeft; text: line.productName; elide: Text.ElideRight }
                        Label {
                            Layout.preferredWidth: 2 * page.share
                            horizontalAlignment: Text.AlignLeft
                            text: page.quantityText(line.isFreeLine ? 0 : line.maxQuantity + line.quantity)
                        }
                        RowLayout {
                            Layout.preferredWidth: 2 * page.share
                            Layout.maximumWidth: 2 * page.share
                            spacing: 0
                            IconButton {
                                iconName: "remove"
                                iconSize: 18
                                onClicked: page.controller.updateDirectReturnQuantityByIndex(line.index, line.quantity - 1)
                            }
                            Label { text: page.quantityText(line.quantity) }
                            IconButton {
                                iconName: "add"
                                iconSize: 18
                                onClicked: page.controller.updateDirectReturnQuantityByIndex(line.index, line.quantity + 1)
                            }
                        }
                        Label { Layout.preferredWidth: 2 * page.share; horizontalAlignment: Text.AlignLeft; text: NumberFormat.fixed2(line.unitPriceIncTax) }
                        Label { Layout.preferredWidth: 2 * page.share; horizontalAlignment: Text.AlignLeft; text: NumberFormat.fixed2(line.quantity * line.unitPriceIncTax) }
                        IconButton {
                            implicitWidth: 48
                            iconName: "delete"
                            iconColor: AppTheme.current.error
                            onClicked: page.controller.removeDirectReturnItemAt(line.index)
                        }
                    }
                }

                RowLayout {
                    Layout.fillWidth: true
                    Field {
                        label: "نوع الخصم"
                        ComboBox {
                            id: discountTypeBox
                            objectName: "discountTypeBox"
                            width: parent.width
                            readonly property var kinds: [{ value: "none", text: "لا يوجد" }, { value: "fixed", text: "ثابت" },
                                                          { value: "percentage", text: "نسبة مئوية" }]
                            model: kinds
                            textRole: "text"
                            valueRole: "value"
                            currentIndex: Math.max(0, kinds.findIndex(k => k.value === page.controller.directDiscountType))
                            onActivated: index => page.controller.setDirectDiscountType(kinds[index].value)
                        }
                    }
                    Field {
                        label: "قيمة الخصم"
                        BoundTextField {
                            objectName: "discountField"
                            width: parent.width
                            enabled: page.controller.directDiscountType !== "none"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            field: page.controller.directDiscount
                        }
                    }
                }

                Field {
                    label: page.controller.directTaxRate > 0 ? "ضريبة الطلبية (" + page.rateText(page.controller.directTaxRate) + ")"
                                                             : "ضريبة الطلبية"
                    ComboBox {
                        objectName: "taxBox"
                        width: parent.width
                        model: page.taxes.map(t => ({ id: t.id, text: t.rate > 0 ? t.name + " (" + page.rateText(t.rate) + ")" : t.name }))
                        textRole: "text"
                        currentIndex: Math.max(0, page.taxes.findIndex(t => t.id === page.controller.directTaxId))
                        onActivated: index => page.controller.setDirectTax(page.taxes[index].id)
                    }
                }

                Label { text: "طريقة الدفع"; font.bold: true }
                ComboBox {
                    objectName: "methodBox"
                    Layout.fillWidth: true
                    model: page.options.map(o => ({ value: o.value, text: o.name !== "" ? o.name : o.value }))
                    textRole: "text"
                    valueRole: "value"
                    currentIndex: page.options.findIndex(o => o.value === page.controller.selectedRefundMethod)
                    onActivated: index => page.controller.setRefundMethodValue(page.options[index].value)
                }
                Label { text: "الحساب"; font.bold: true }
                ComboBox {
                    objectName: "accountBox"
                    Layout.fillWidth: true
                    model: page.accounts
                    textRole: "name"
                    valueRole: "id"
                    currentIndex: page.accounts.findIndex(a => a.id === page.controller.selectedAccountId)
                    onActivated: index => page.controller.setSelectedAccount(page.accounts[index].id)
                }
                Field {
                    label: "ملاحظة الدفع"
                    BoundTextField {
                        objectName: "noteField"
                        width: parent.width
                        field: page.controller.refundNote
                    }
                }
            }
        }
    }

    Pane {
        id: panel
        objectName: "totalsPanel"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        padding: 16
        background: Rectangle {
            color: AppTheme.current.cardColor
            Rectangle { anchors.left: parent.left; anchors.right: parent.right; height: 1; color: AppTheme.current.dividerColor }
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 4
            // The totals are Arabic texts: on the right, where they start, in either language
            // (the mirrored page would otherwise move them to the left).
            Label {
                Layout.fillWidth: true
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignRight
                text: "إجمالي خصم المرتجع: " + NumberFormat.fixed2(page.totals.discount) + " (-)"
            }
            Label {
                Layout.fillWidth: true
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignRight
                text: "إجمالي ضريبة المرتجع: " + NumberFormat.fixed2(page.totals.tax) + " (+)"
            }
            Label {
                objectName: "refundTotal"
                Layout.fillWidth: true
                LayoutMirroring.enabled: false
                horizontalAlignment: Text.AlignRight
                text: "المبلغ المرتجع للعميل: " + NumberFormat.fixed2(page.totals.refund)
                font.bold: true
            }
            AppButton {
                objectName: "saveButton"
                Layout.fillWidth: true
                text: "حفظ المرتجع"
                busy: page.sending
                enabled: !page.sending
                onClicked: page.controller.saveDirectReturn()
            }
            // Below the button, which never moves for it: a return in doubt until settled.
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: page.controller.returnNotice
            }
        }
    }
}
