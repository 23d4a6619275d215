pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Sales per brand.
ColumnLayout {
    id: section
    property var shift: ({})
    readonly property var rows: section.shift.brands ?? []
    ShiftSectionHeader { text: Tr.t("sales_by_brand") }
    Label { color: AppTheme.current.hintColor; visible: section.rows.length === 0; text: Tr.t("no_data") }
    ShiftDetailCard {
        visible: section.rows.length > 0
        Repeater {
            model: section.rows
            delegate: RowLayout {
                id: brand
                required property var modelData
                Layout.fillWidth: true
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: brand.modelData.name }
                    Label { text: Tr.t("quantity") + ": " + NumberFormat.signed2(brand.modelData.totalQuantity); color: AppTheme.current.hintColor; font.pixelSize: 12 }
                }
                Label { text: NumberFormat.signed2(brand.modelData.totalAmount); font.bold: true }
            }
        }
    }
}
