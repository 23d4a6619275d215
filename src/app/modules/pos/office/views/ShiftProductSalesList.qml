pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Sales per product.
ColumnLayout {
    id: section
    property var shift: ({})
    readonly property var rows: section.shift.products ?? []
    ShiftSectionHeader { text: Tr.t("sales_by_product") }
    Label { color: AppTheme.current.hintColor; visible: section.rows.length === 0; text: Tr.t("no_data") }
    ShiftDetailCard {
        visible: section.rows.length > 0
        Repeater {
            model: section.rows
            delegate: ColumnLayout {
                id: product
                required property var modelData
                required property int index
                Layout.fillWidth: true
                ShiftDivider { visible: product.index > 0 }
                RowLayout {
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { Layout.fillWidth: true; text: product.modelData.title; wrapMode: Text.Wrap }
                        Label {
                            text: product.modelData.skuPrefix + Tr.t("quantity") + ": " + NumberFormat.signed2(product.modelData.totalQuantity)
                            color: AppTheme.current.hintColor
                            font.pixelSize: 12
                        }
                    }
                    Label { text: NumberFormat.signed2(product.modelData.totalAmount); font.bold: true }
                }
            }
        }
    }
}
