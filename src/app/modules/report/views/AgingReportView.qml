pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Receivables or payables by age, one row per contact in the reply's order; the buckets'
// grounds deepen with the age of the debt.
Page {
    id: page
    objectName: "AgingReportView"
    required property ReportsController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReportTitleBar {
        title: page.controller.agingType === "ar" ? "AR Aging" : "AP Aging"
        showExport: true
        exportEnabled: page.controller.agingView.length > 0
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
                shares: [3, 2, 2, 2, 2, 2, 2]
                cells: ["Contact", "Current", "1-30", "31-60", "61-90", ">90", "Total"]
                numeric: [false, false, false, false, false, false, true]
            }
            Label {
                objectName: "agingEmpty"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: page.controller.agingView.length === 0
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: Tr.t("No data available for this report.")
                color: AppTheme.current.hintColor
            }
            ListView {
                objectName: "agingRows"
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: count > 0
                clip: true
                model: page.controller.agingView
                delegate: ReportTableRow {
                    required property var modelData
                    width: ListView.view.width
                    shares: [3, 2, 2, 2, 2, 2, 2]
                    cells: [modelData.name, modelData.current, modelData.days1To30, modelData.days31To60, modelData.days61To90, modelData.over90, modelData.total]
                    numeric: [false, false, false, false, false, false, true]
                    centred: [false, true, true, true, true, true, false]
                    grounds: ["", "", "ageingLow", "ageingMid", "ageingHigh", "ageingOldest", ""]
                    boldLast: true
                }
            }
        }
    }
}
