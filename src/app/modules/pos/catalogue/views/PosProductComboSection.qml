pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The combo product's components: the search that adds a product, the table of components with
// their unit, quantity and purchase price, the purchase total and the combo's selling price.
ColumnLayout {
    id: section
    required property PosProductFormController controller
    spacing: 12
    PosProductSectionTitle { text: "مكونات الكومبو" }
    PosProductLabeledField {
        objectName: "comboSearch"
        label: "ابحث باسم المنتج أو SKU / باركود"
        field: section.controller.comboSearchController
        leadingIcon: "search"
    }
    Frame {
        objectName: "comboHits"
        Layout.fillWidth: true
        visible: section.controller.comboSearchResults.count > 0
        padding: 0
        background: Rectangle {
            radius: 12
            color: AppTheme.current.cardColor
            border.color: AppTheme.current.dividerColor
        }
        ColumnLayout {
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 0
            Repeater {
                model: section.controller.comboSearchResults
                delegate: ItemDelegate {
                    id: hit
                    required property int index
                    required property string name
                    required property string sku
                    Layout.fillWidth: true
                    onClicked: section.controller.addComboSearchResult(index)
                    contentItem: RowLayout {
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 0
                            Label { text: hit.name; elide: Text.ElideRight; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: hit.sku !== "" ? hit.sku : "-"
                                color: AppTheme.current.hintColor
                                font.pixelSize: 12
                            }
                        }
                        AppIcon { name: "add"; color: AppTheme.current.primaryColor }
                    }
                }
            }
        }
    }
    Flickable {
        id: tableView
        objectName: "comboTable"
        Layout.fillWidth: true
        Layout.preferredHeight: table.implicitHeight
        visible: section.controller.comboRows.count > 0
        contentWidth: Math.max(width, table.implicitWidth)
        contentHeight: table.implicitHeight
        flickableDirection: Flickable.HorizontalFlick
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.horizontal: ScrollBar {}

        // Columns: name, SKU, unit, quantity, price, line total, delete.
        readonly property var widths: [200, 120, 150, 90, 150, 100, 48]

        ColumnLayout {
            id: table
            spacing: 4
            RowLayout {
                spacing: 12
                Repeater {
                    model: ["اسم المنتج", "SKU", "الوحدة", "الكمية", "سعر الشراء بدون الضريبة", "الإجمالي", "حذف"]
                    delegate: Label {
                        required property int index
                        required property string modelData
                        Layout.preferredWidth: tableView.widths[index]
                        horizontalAlignment: Text.AlignLeft
                        text: modelData
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                }
            }
            Repeater {
                model: section.controller.comboRows
                delegate: RowLayout {
                    id: row
                    required property int index
                    required property string name
                    required property string sku
                    required property int unitIndex
                    required property string quantityText
                    required property string purchasePriceText
                    required property string lineTotalText
                    required property string quantityError
                    required property string purchasePriceError
                    required property bool costKnown
                    readonly property var widths: tableView.widths
                    objectName: "comboRow" + index
                    spacing: 12
                    Label { Layout.preferredWidth: row.widths[0]; horizontalAlignment: Text.AlignLeft; text: row.name; elide: Text.ElideRight }
                    Label { Layout.preferredWidth: row.widths[1]; horizontalAlignment: Text.AlignLeft; text: row.sku; elide: Text.ElideRight }
                    ComboBox {
                        Layout.preferredWidth: row.widths[2]
                        model: section.controller.unitOptions
                        currentIndex: row.unitIndex
                        onActivated: index => section.controller.selectComboRowUnit(row.index, index)
                    }
                    // Seeded from the row once; what is typed goes to the row, which
                    // says below the field what it refuses.
                    ColumnLayout {
                        Layout.preferredWidth: row.widths[3]
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        AppTextField {
                            objectName: "quantity"
                            filled: true
                            radius: 10
                            horizontalAlignment: TextInput.AlignLeft
                            Layout.fillWidth: true
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            Component.onCompleted: text = row.quantityText
                            onTextEdited: section.controller.editComboRowQuantity(row.index, text)
                        }
                        FieldError {
                            objectName: "quantityError"
                            Layout.fillWidth: true
                            text: row.quantityError !== "" ? Tr.t(row.quantityError) : ""
                        }
                    }
                    ColumnLayout {
                        Layout.preferredWidth: row.widths[4]
                        Layout.alignment: Qt.AlignTop
                        spacing: 2
                        AppTextField {
                            objectName: "purchasePrice"
                            filled: true
                            radius: 10
                            horizontalAlignment: TextInput.AlignLeft
                            Layout.fillWidth: true
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            Component.onCompleted: text = row.purchasePriceText
                            onTextEdited: section.controller.editComboRowPurchasePrice(row.index, text)
                        }
                        FieldError {
                            objectName: "purchasePriceError"
                            Layout.fillWidth: true
                            text: row.purchasePriceError !== "" ? Tr.t(row.purchasePriceError)
                                  : !row.costKnown ? Tr.t("combo_component_cost_missing") : ""
                        }
                    }
                    Label { Layout.preferredWidth: row.widths[5]; horizontalAlignment: Text.AlignLeft; text: row.lineTotalText }
                    IconButton {
                        Layout.preferredWidth: row.widths[6]
                        iconName: "delete"
                        iconColor: AppTheme.current.error
                        onClicked: section.controller.removeComboRow(row.index)
                    }
                }
            }
        }
    }
    Label {
        objectName: "comboCostNotice"
        Layout.fillWidth: true
        visible: text !== ""
        text: section.controller.comboCostNotice !== "" ? Tr.t(section.controller.comboCostNotice) : ""
        color: AppTheme.current.error
        wrapMode: Text.Wrap
    }
    Label {
        objectName: "comboTotal"
        Layout.fillWidth: true
        LayoutMirroring.enabled: false
        horizontalAlignment: Text.AlignRight
        text: "إجمالي الشراء بدون الضريبة: " + section.controller.comboItemsPurchaseTotalText
        font.bold: true
    }
    PosProductLabeledField { objectName: "comboProfit"; label: "هامش الربح %"; numeric: true; field: section.controller.comboProfitController }
    PosProductLabeledField { objectName: "comboSell"; label: "سعر البيع بدون الضريبة"; numeric: true; field: section.controller.comboSellController }
    PosProductLabeledField { objectName: "comboSellIncTax"; label: "سعر البيع شامل الضريبة"; numeric: true; field: section.controller.comboSellIncTaxController }
}
