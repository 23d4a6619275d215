pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The shift report's summary: status, people, times, takings and balances.
ColumnLayout {
    id: section
    property var shift: ({})
    ShiftDetailCard {
        RowLayout {
            Label { text: Tr.t("status"); color: AppTheme.current.hintColor }
            Item { Layout.fillWidth: true }
            ToneChip {
                objectName: "statusChip"
                text: section.shift.statusText ?? ""
                tone: section.shift.statusTone ?? "grey"
                fontSize: 12
                radius: height / 2
            }
        }
        ShiftDivider {}
        ShiftDataRow { visible: (section.shift.userName ?? "") !== ""; label: Tr.t("cashier"); value: section.shift.userName ?? "" }
        ShiftDataRow { visible: (section.shift.locationName ?? "") !== ""; label: Tr.t("location"); value: section.shift.locationName ?? "" }
        ShiftDataRow { label: Tr.t("opened_at"); value: section.shift.openTime ?? "" }
        ShiftDataRow { visible: (section.shift.closeTime ?? "") !== ""; label: Tr.t("closed_at"); value: section.shift.closeTime ?? "" }
        ShiftDivider {}
        ShiftDataRow { label: Tr.t("cash_in_hand"); value: NumberFormat.signed2(section.shift.cashInHand ?? 0) }
        ShiftDataRow { label: Tr.t("total_sales"); value: NumberFormat.signed2(section.shift.totalSale ?? 0) }
        ShiftDataRow { label: Tr.t("total_returns"); value: NumberFormat.signed2(section.shift.totalRefund ?? 0); tint: AppTheme.current.accentOrange }
        ShiftDataRow { label: Tr.t("expenses"); value: NumberFormat.signed2(section.shift.totalExpense ?? 0); tint: AppTheme.current.error }
        ShiftDivider {}
        ShiftDataRow { label: Tr.t("expected_cash_balance"); value: NumberFormat.signed2(section.shift.expectedCashBalance ?? 0); bold: true; tint: AppTheme.current.accentBlue }
        ShiftDataRow { objectName: "networkBalanceRow"; label: Tr.t("expected_network_balance"); value: NumberFormat.signed2(section.shift.expectedNetworkBalance ?? 0); bold: true; tint: AppTheme.current.accentPurpleText }
        ShiftDataRow {
            visible: section.shift.hasClosingAmount ?? false
            label: Tr.t("closing_amount")
            value: NumberFormat.signed2(section.shift.closingAmount ?? 0)
            bold: true
            tint: AppTheme.current.success
        }
        Label {
            Layout.fillWidth: true
            visible: (section.shift.closingNote ?? "") !== ""
            text: Tr.t("note") + ": " + (section.shift.closingNote ?? "")
            color: AppTheme.current.hintColor
            font.italic: true
            wrapMode: Text.Wrap
        }
    }
}
