pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The totals per payment method in a grid: 3 columns above 600 units of width, else 2; nothing
// at all without a breakdown.
ColumnLayout {
    id: section
    property var shift: ({})
    readonly property var rows: section.shift.paymentMethods ?? []
    visible: rows.length > 0
    // From the rows, not from whether it shows now: a section made while the body is hidden
    // behind a refresh keeps its height when the body shows again.
    height: rows.length > 0 ? implicitHeight : 0
    ShiftSectionHeader { text: Tr.t("payment_methods") }
    // Cells of a column's width however few methods there are, from the reading side.
    Grid {
        id: grid
        objectName: "methodsGrid"
        Layout.fillWidth: true
        columns: ShiftRows.paymentGridColumns(section.width)
        readonly property real cellWidth: (section.width - (columns - 1) * columnSpacing) / columns
        rowSpacing: 8
        columnSpacing: 8
        Repeater {
            model: section.rows
            delegate: Rectangle {
                id: cell
                required property var modelData
                // 1.05 times as wide as it is high.
                width: grid.cellWidth
                height: grid.cellWidth / 1.05
                radius: 8
                color: AppTheme.current.inputFill
                border.color: AppTheme.current.dividerColor
                ColumnLayout {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 8
                    spacing: 6
                    Label {
                        Layout.fillWidth: true
                        text: ShiftRows.upperFirst(Tr.t(cell.modelData.key))
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; text: Tr.t("sales") + ": " + NumberFormat.signed2(cell.modelData.sale) }
                    Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; text: Tr.t("expense") + ": " + NumberFormat.signed2(cell.modelData.expense) }
                    Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; color: AppTheme.current.error; text: Tr.t("refund") + ": " + NumberFormat.signed2(cell.modelData.refund) }
                    Label { Layout.fillWidth: true; fontSizeMode: Text.HorizontalFit; color: AppTheme.current.success; font.bold: true; text: Tr.t("net") + ": " + NumberFormat.signed2(cell.modelData.net) }
                }
            }
        }
    }
}
