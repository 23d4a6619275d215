pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The opening stock sheet: for each selected branch, the quantity, purchase price, lot number
// and dates of the stock the product starts with.
AppDrawer {
    id: openingStock
    required property PosProductFormController controller
    parent: Overlay.overlay
    edge: Qt.BottomEdge
    width: parent ? parent.width : 0
    height: parent ? Math.min(parent.height, sheet.implicitHeight + 32) : 0
    interactive: opened
    dragMargin: 0
    background: Rectangle { color: AppTheme.current.cardColor }

    ColumnLayout {
        id: sheet
        anchors.fill: parent
        anchors.margins: 16
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: "إضافة مخزون افتتاحي"
                font.bold: true
                font.pixelSize: 18
            }
            IconButton {
                objectName: "closeSheet"
                iconName: "close"
                onClicked: openingStock.close()
            }
        }
        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: stockRows.implicitHeight
            contentWidth: width
            contentHeight: stockRows.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ColumnLayout {
                id: stockRows
                width: parent.width
                spacing: 12
                Label {
                    Layout.fillWidth: true
                    visible: openingStock.controller.enableStock && openingStock.controller.selectedLocationIds.length === 0
                    horizontalAlignment: Text.AlignHCenter
                    text: "حدد فرعًا واحدًا على الأقل أولًا"
                }
                Repeater {
                    model: openingStock.controller.enableStock ? openingStock.controller.openingStockRows : null
                    delegate: Frame {
                        id: stock
                        required property int index
                        required property string locationName
                        required property FormTextField quantity
                        required property FormTextField purchasePrice
                        required property FormTextField lotNumber
                        required property FormTextField expDate
                        required property FormTextField mfgDate
                        Layout.fillWidth: true
                        background: Rectangle {
                            radius: 12
                            color: AppTheme.current.pageBackground
                            border.color: AppTheme.current.dividerColor
                        }
                        GridLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            columns: openingStock.width > 720 ? 3 : 2
                            columnSpacing: 12
                            Label {
                                Layout.columnSpan: parent.columns
                                text: stock.locationName
                                font.bold: true
                            }
                            PosProductLabeledField { objectName: "stockQuantity" + stock.index; label: "الكمية"; numeric: true; field: stock.quantity }
                            PosProductLabeledField { objectName: "stockPrice" + stock.index; label: "سعر الشراء"; numeric: true; field: stock.purchasePrice }
                            PosProductLabeledField { label: "رقم التشغيلة"; field: stock.lotNumber }
                            PosProductLabeledField { label: "تاريخ الانتهاء (YYYY-MM-DD)"; field: stock.expDate }
                            PosProductLabeledField { label: "تاريخ التصنيع (YYYY-MM-DD)"; field: stock.mfgDate }
                        }
                    }
                }
            }
        }
        AppButton {
            objectName: "sheetDone"
            Layout.fillWidth: true
            text: "تم"
            onClicked: openingStock.close()
        }
    }
}
