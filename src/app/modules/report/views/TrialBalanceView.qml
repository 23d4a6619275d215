pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The trial balance: code, account, debit and credit per row in the server's order, with the
// server's totals in a footer that stays at the bottom.
Page {
    id: page
    objectName: "TrialBalanceView"
    required property ReportsController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReportTitleBar {
        title: Tr.t("trial_balance")
        showExport: true
        exportEnabled: page.controller.trialBalanceView.length > 0
        onExportRequested: page.controller.exportToExcel()
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 0
            ReportTableRow {
                heading: true
                shares: [1, 3, 2, 2]
                cells: [Tr.t("Code"), Tr.t("Account"), Tr.t("Debit"), Tr.t("Credit")]
                numeric: [false, false, true, true]
                colours: ["", "", "primary", "lossText"]
            }
            ListView {
                objectName: "trialBalanceRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: page.controller.trialBalanceView
                delegate: ReportTableRow {
                    required property var modelData
                    width: ListView.view.width
                    shares: [1, 3, 2, 2]
                    cells: [modelData.code, modelData.name, modelData.debit, modelData.credit]
                    numeric: [false, false, true, true]
                }
            }
            ReportTableRow {
                objectName: "trialBalanceFooter"
                heading: true
                shares: [4, 2, 2]
                cells: [Tr.t("Totals"), page.controller.trialBalanceDebitTotal, page.controller.trialBalanceCreditTotal]
                numeric: [false, true, true]
                colours: ["", "primary", "lossText"]
            }
        }
    }
}
