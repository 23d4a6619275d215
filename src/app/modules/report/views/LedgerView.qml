pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The account statement: the balance brought forward, then the entries oldest first (undated
// ones last) with their running balances, computed once when the ledger arrived; the total
// balance below.
Page {
    id: page
    objectName: "LedgerView"
    required property ReportsController controller
    readonly property string accountName: controller.ledgerAccountName
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReportTitleBar {
        title: page.accountName
        showExport: true
        exportEnabled: page.controller.ledgerView.length > 0
        onExportRequested: page.controller.exportToExcel()
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 0
            Label {
                objectName: "ledgerTruncated"
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                visible: page.controller.ledgerTruncated
                wrapMode: Text.WordWrap
                text: "تم عرض أول 200 حركة فقط من هذا الحساب؛ اختصر الفترة لعرض الباقي."
                color: AppTheme.current.lossText
            }
            ReportTableRow {
                heading: true
                shares: [2, 3, 2, 2, 2]
                cells: [Tr.t("date"), Tr.t("Details"), Tr.t("Debit"), Tr.t("Credit"), Tr.t("Balance")]
                numeric: [false, false, true, true, true]
            }
            ListView {
                objectName: "ledgerRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: page.controller.ledgerView
                delegate: ReportTableRow {
                    required property var modelData
                    width: ListView.view.width
                    shares: [2, 3, 2, 2, 2]
                    cells: [modelData.date, modelData.details, modelData.debit, modelData.credit, modelData.balance]
                    numeric: [false, false, true, true, true]
                    colours: ["", "", "", "accentRed", ""]
                    boldLast: true
                }
            }
            RowLayout {
                Layout.fillWidth: true
                Layout.topMargin: 8
                Label { Layout.fillWidth: true; text: Tr.t("Total Balance"); font.bold: true; color: AppTheme.current.bodyTextColor }
                Label {
                    objectName: "ledgerTotal"
                    text: page.controller.ledgerTotalText
                    font.pixelSize: 22
                    font.bold: true
                    color: AppTheme.current.primaryColor
                }
            }
        }
    }
}
