import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The owner's equity statement computed from the period's trial balance.
Page {
    id: page
    objectName: "OwnerEquityView"
    required property ReportsController controller
    readonly property var data: controller.ownerEquityView
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReportTitleBar {
        title: Tr.t("Owners Equity Statement")
        showExport: true
        exportEnabled: page.data.ending !== undefined
        onExportRequested: page.controller.exportToExcel()
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status
        StyledCard {
            x: 16
            y: 16
            width: parent.width - 32
            Label { text: "For the period ending " + (page.data.endDate ?? ""); color: AppTheme.current.hintColor }
            StatementLine { label: Tr.t("Beginning Equity Balance"); amount: page.data.beginning ?? "0.00" }
            Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
            StatementLine { label: Tr.t("Owner Contributions"); amount: page.data.contributions ?? "0.00"; colour: "gainText" }
            StatementLine {
                objectName: "netIncomeLine"
                label: "Net Income (Loss)"
                amount: page.data.netIncome ?? "0.00"
                colour: page.data.netIncomeNegative ? "lossText" : "gainText"
            }
            Rectangle { Layout.fillWidth: true; implicitHeight: 2; color: AppTheme.current.dividerColor }
            StatementLine { label: Tr.t("Total Additions"); amount: page.data.additions ?? "0.00"; size: 13 }
            StatementLine { label: Tr.t("Owner Withdrawals"); amount: page.data.withdrawals ?? "0.00"; colour: "lossText" }
            Rectangle { Layout.fillWidth: true; implicitHeight: 3; color: AppTheme.current.dividerColor }
            StatementLine { label: Tr.t("Ending Equity Balance"); amount: page.data.ending ?? "0.00"; bold: true; size: 18; colour: "primary" }
        }
    }
}
