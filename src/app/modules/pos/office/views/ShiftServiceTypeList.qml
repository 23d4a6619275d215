pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Sales per type of service.
ColumnLayout {
    id: section
    property var shift: ({})
    readonly property var rows: section.shift.serviceTypes ?? []
    ShiftSectionHeader { text: Tr.t("sales_by_service_type") }
    Label { color: AppTheme.current.hintColor; visible: section.rows.length === 0; text: Tr.t("no_data") }
    ShiftDetailCard {
        visible: section.rows.length > 0
        Repeater {
            model: section.rows
            delegate: ShiftDataRow {
                required property var modelData
                label: modelData.name
                value: NumberFormat.signed2(modelData.totalSales)
                bold: true
            }
        }
    }
}
