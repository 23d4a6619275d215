pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The current shift report: summary, payment methods, transactions, sales by brand, product
// and type of service, and the totals. Fetched each time the screen opens; printed on the
// cashier printer. One list whose sections are made as they scroll in.
Page {
    id: page
    objectName: "PosShiftDetailsView"
    required property PosCashRegisterController controller
    readonly property var shift: controller.shift
    background: Rectangle { color: AppTheme.current.pageBackground }

    // The report is fetched each time the screen opens, once it has been drawn.
    Timer {
        interval: 0
        running: true
        onTriggered: page.controller.refreshShiftDetails()
    }

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("shift_details")
                font.pixelSize: 20
                font.bold: true
            }
            Item {
                implicitWidth: 48
                implicitHeight: 48
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: page.controller.shiftDetailsStatus === StatusRequest.loading
                    running: visible
                }
                IconButton {
                    objectName: "printButton"
                    anchors.fill: parent
                    visible: page.controller.shiftDetailsStatus !== StatusRequest.loading
                    enabled: visible
                    iconName: "print"
                    onClicked: page.controller.printShift()
                }
            }
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                onClicked: page.controller.refreshShiftDetails()
            }
        }
    }

    component SectionHeader: Label {
        Layout.topMargin: 12
        Layout.bottomMargin: 6
        font.bold: true
        font.pixelSize: 16
    }
    component DetailCard: Rectangle {
        default property alias content: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 24
        radius: 12
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 12
            spacing: 6
        }
    }
    component DataRow: RowLayout {
        id: row
        property string label: ""
        property string value: ""
        property bool bold: false
        property color tint: AppTheme.current.bodyTextColor
        property int size: 14
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: row.label; font.pixelSize: row.size; wrapMode: Text.Wrap }
        Label { text: row.value; font.bold: row.bold; color: row.tint; font.pixelSize: row.size }
    }
    component Divider: Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
    component EmptyText: Label { color: AppTheme.current.hintColor }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.shiftDetailsStatus

        ListView {
            id: sections
            objectName: "shiftSections"
            anchors.fill: parent
            anchors.margins: 16
            visible: page.controller.hasShiftDetails
            clip: true
            spacing: 12
            model: page.controller.hasShiftDetails ? ["summary", "methods", "transactions", "brands", "products", "services", "totals"] : []
            delegate: Loader {
                id: section
                required property string modelData
                width: ListView.view.width
                sourceComponent: {
                    switch (modelData) {
                    case "summary": return summaryCard
                    case "methods": return methodsSection
                    case "transactions": return transactionsSection
                    case "brands": return brandsSection
                    case "products": return productsSection
                    case "services": return servicesSection
                    default: return totalsCard
                    }
                }
            }
        }
    }

    Component {
        id: summaryCard
        ColumnLayout {
            DetailCard {
                RowLayout {
                    Label { text: Tr.t("status"); color: AppTheme.current.hintColor }
                    Item { Layout.fillWidth: true }
                    ToneChip {
                        objectName: "statusChip"
                        text: page.shift.statusText ?? ""
                        tone: page.shift.statusTone ?? "grey"
                        fontSize: 12
                        radius: height / 2
                    }
                }
                Divider {}
                DataRow { visible: (page.shift.userName ?? "") !== ""; label: Tr.t("cashier"); value: page.shift.userName ?? "" }
                DataRow { visible: (page.shift.locationName ?? "") !== ""; label: Tr.t("location"); value: page.shift.locationName ?? "" }
                DataRow { label: Tr.t("opened_at"); value: page.shift.openTime ?? "" }
                DataRow { visible: (page.shift.closeTime ?? "") !== ""; label: Tr.t("closed_at"); value: page.shift.closeTime ?? "" }
                Divider {}
                DataRow { label: Tr.t("cash_in_hand"); value: NumberFormat.fixed2(page.shift.cashInHand ?? 0) }
                DataRow { label: Tr.t("total_sales"); value: NumberFormat.fixed2(page.shift.totalSale ?? 0) }
                DataRow { label: Tr.t("total_returns"); value: NumberFormat.fixed2(page.shift.totalRefund ?? 0); tint: AppTheme.current.accentOrange }
                DataRow { label: Tr.t("expenses"); value: NumberFormat.fixed2(page.shift.totalExpense ?? 0); tint: AppTheme.current.error }
                Divider {}
                DataRow { label: Tr.t("expected_cash_balance"); value: NumberFormat.fixed2(page.shift.expectedCashBalance ?? 0); bold: true; tint: AppTheme.current.accentBlue }
                DataRow { label: Tr.t("expected_network_balance"); value: NumberFormat.fixed2(page.shift.expectedNetworkBalance ?? 0); bold: true; tint: AppTheme.current.accentPurple }
                DataRow {
                    visible: page.shift.hasClosingAmount ?? false
                    label: Tr.t("closing_amount")
                    value: NumberFormat.fixed2(page.shift.closingAmount ?? 0)
                    bold: true
                    tint: AppTheme.current.success
                }
                Label {
                    Layout.fillWidth: true
                    visible: (page.shift.closingNote ?? "") !== ""
                    text: Tr.t("note") + ": " + (page.shift.closingNote ?? "")
                    color: AppTheme.current.hintColor
                    font.italic: true
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    Component {
        id: methodsSection
        ColumnLayout {
            id: methods
            readonly property var rows: page.shift.paymentMethods ?? []
            visible: rows.length > 0
            height: visible ? implicitHeight : 0
            SectionHeader { text: Tr.t("payment_methods") }
            GridLayout {
                id: grid
                objectName: "methodsGrid"
                Layout.fillWidth: true
                columns: ShiftRows.paymentGridColumns(methods.width)
                rowSpacing: 8
                columnSpacing: 8
                Repeater {
                    model: methods.rows
                    delegate: Rectangle {
                        id: cell
                        required property var modelData
                        Layout.fillWidth: true
                        Layout.preferredWidth: 1
                        Layout.preferredHeight: (methods.width - (grid.columns - 1) * 8) / grid.columns / 1.05
                        radius: 8
                        color: AppTheme.current.inputFill
                        border.color: AppTheme.current.dividerColor
                        ColumnLayout {
                            anchors.fill: parent
                            anchors.margins: 8
                            Label {
                                Layout.fillWidth: true
                                text: ShiftRows.upperFirst(Tr.t(cell.modelData.key))
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; text: Tr.t("sales") + ": " + NumberFormat.fixed2(cell.modelData.sale) }
                            Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; text: Tr.t("expense") + ": " + NumberFormat.fixed2(cell.modelData.expense) }
                            Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; color: AppTheme.current.error; text: Tr.t("refund") + ": " + NumberFormat.fixed2(cell.modelData.refund) }
                            Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; color: AppTheme.current.success; font.bold: true; text: Tr.t("net") + ": " + NumberFormat.fixed2(cell.modelData.net) }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: transactionsSection
        ColumnLayout {
            id: transactions
            readonly property var rows: page.shift.transactions ?? []
            SectionHeader { text: Tr.t("transactions") }
            EmptyText { visible: transactions.rows.length === 0; text: Tr.t("no_transactions") }
            DetailCard {
                visible: transactions.rows.length > 0
                Repeater {
                    model: transactions.rows
                    delegate: ColumnLayout {
                        id: entry
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Divider { visible: entry.index > 0 }
                        RowLayout {
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { text: entry.modelData.invoiceNo; font.bold: true }
                                Label { text: entry.modelData.contactLine; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                                RowLayout {
                                    ToneChip { text: entry.modelData.type; tone: entry.modelData.typeTone }
                                    ToneChip { text: entry.modelData.paymentStatus; tone: entry.modelData.paymentTone }
                                }
                            }
                            Label { text: NumberFormat.fixed2(entry.modelData.finalTotal); font.bold: true; font.pixelSize: 16 }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: brandsSection
        ColumnLayout {
            id: brands
            readonly property var rows: page.shift.brands ?? []
            SectionHeader { text: Tr.t("sales_by_brand") }
            EmptyText { visible: brands.rows.length === 0; text: Tr.t("no_data") }
            DetailCard {
                visible: brands.rows.length > 0
                Repeater {
                    model: brands.rows
                    delegate: RowLayout {
                        id: brand
                        required property var modelData
                        Layout.fillWidth: true
                        ColumnLayout {
                            Layout.fillWidth: true
                            Label { text: brand.modelData.name }
                            Label { text: Tr.t("quantity") + ": " + NumberFormat.fixed2(brand.modelData.totalQuantity); color: AppTheme.current.hintColor; font.pixelSize: 12 }
                        }
                        Label { text: NumberFormat.fixed2(brand.modelData.totalAmount); font.bold: true }
                    }
                }
            }
        }
    }

    Component {
        id: productsSection
        ColumnLayout {
            id: products
            readonly property var rows: page.shift.products ?? []
            SectionHeader { text: Tr.t("sales_by_product") }
            EmptyText { visible: products.rows.length === 0; text: Tr.t("no_data") }
            DetailCard {
                visible: products.rows.length > 0
                Repeater {
                    model: products.rows
                    delegate: ColumnLayout {
                        id: product
                        required property var modelData
                        required property int index
                        Layout.fillWidth: true
                        Divider { visible: product.index > 0 }
                        RowLayout {
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; text: product.modelData.title; wrapMode: Text.Wrap }
                                Label {
                                    text: product.modelData.skuPrefix + Tr.t("quantity") + ": " + NumberFormat.fixed2(product.modelData.totalQuantity)
                                    color: AppTheme.current.hintColor
                                    font.pixelSize: 12
                                }
                            }
                            Label { text: NumberFormat.fixed2(product.modelData.totalAmount); font.bold: true }
                        }
                    }
                }
            }
        }
    }

    Component {
        id: servicesSection
        ColumnLayout {
            id: services
            readonly property var rows: page.shift.serviceTypes ?? []
            SectionHeader { text: Tr.t("sales_by_service_type") }
            EmptyText { visible: services.rows.length === 0; text: Tr.t("no_data") }
            DetailCard {
                visible: services.rows.length > 0
                Repeater {
                    model: services.rows
                    delegate: DataRow {
                        required property var modelData
                        label: modelData.name
                        value: NumberFormat.fixed2(modelData.totalSales)
                        bold: true
                    }
                }
            }
        }
    }

    Component {
        id: totalsCard
        ColumnLayout {
            DetailCard {
                color: AppTheme.current.inputFill
                DataRow { label: Tr.t("total_tax"); value: NumberFormat.fixed2(page.shift.totalTax ?? 0) }
                DataRow { label: Tr.t("total_discount"); value: NumberFormat.fixed2(page.shift.totalDiscount ?? 0) }
                DataRow { label: Tr.t("total_shipping"); value: NumberFormat.fixed2(page.shift.totalShipping ?? 0) }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.accentBlue }
                DataRow {
                    label: Tr.t("net_sales")
                    value: NumberFormat.fixed2(page.shift.netSales ?? 0)
                    bold: true
                    size: 18
                    tint: AppTheme.current.accentBlue
                }
            }
        }
    }
}
