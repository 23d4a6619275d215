pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Tax, discount, shipping and net sales.
ColumnLayout {
    id: section
    property var shift: ({})
    ShiftDetailCard {
        color: AppTheme.current.inputFill
        ShiftDataRow { label: Tr.t("total_tax"); value: NumberFormat.signed2(section.shift.totalTax ?? 0) }
        ShiftDataRow { label: Tr.t("total_discount"); value: NumberFormat.signed2(section.shift.totalDiscount ?? 0) }
        ShiftDataRow { label: Tr.t("total_shipping"); value: NumberFormat.signed2(section.shift.totalShipping ?? 0) }
        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.accentBlue }
        ShiftDataRow {
            label: Tr.t("net_sales")
            value: NumberFormat.signed2(section.shift.netSales ?? 0)
            bold: true
            size: 18
            tint: AppTheme.current.accentBlue
        }
    }
}
