pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The report chooser: report type, the ledger's account, the period and "Show Report", which
// opens the report's own screen above this one.
Page {
    id: page
    objectName: "ReportsView"
    required property ReportsController controller
    readonly property bool loading: controller.status === StatusRequest.loading
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReportTitleBar {
        title: Tr.t("reports")
    }

    Flickable {
        id: flick
        anchors.fill: parent
        contentHeight: form.implicitHeight + 40
        clip: true

        ColumnLayout {
            id: form
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 12

            Label { text: Tr.t("Report Type"); font.bold: true; color: AppTheme.current.bodyTextColor }
            ComboBox {
                objectName: "reportType"
                Layout.fillWidth: true
                model: page.controller.reportTypes
                textRole: "label"
                valueRole: "key"
                Component.onCompleted: currentIndex = indexOfValue(page.controller.reportType)
                onActivated: page.controller.reportType = currentValue
            }

            Label {
                visible: page.controller.reportType === "ledger"
                text: Tr.t("account")
                font.bold: true
                color: AppTheme.current.bodyTextColor
            }
            BusyIndicator {
                visible: page.controller.reportType === "ledger" && page.controller.accountsLoading
                running: visible
            }
            ComboBox {
                id: accountBox
                objectName: "accountBox"
                Layout.fillWidth: true
                visible: page.controller.reportType === "ledger" && !page.controller.accountsLoading
                model: page.controller.accounts
                textRole: "name"
                valueRole: "id"
                displayText: currentIndex < 0 ? Tr.t("Select an account") : currentText
                currentIndex: indexOfValue(page.controller.selectedAccount)
                onActivated: page.controller.selectedAccount = currentValue
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                ReportDateField {
                    objectName: "fromDate"
                    Layout.fillWidth: true
                    label: Tr.t("From")
                    date: page.controller.startDate
                    onPicked: value => page.controller.startDate = value
                }
                ReportDateField {
                    objectName: "toDate"
                    Layout.fillWidth: true
                    label: Tr.t("To")
                    date: page.controller.endDate
                    onPicked: value => page.controller.endDate = value
                }
            }

            CustomElevatedButton {
                objectName: "showReportButton"
                Layout.fillWidth: true
                Layout.topMargin: 12
                text: page.loading ? Tr.t("Loading...") : Tr.t("Show Report")
                iconName: "bar_chart"
                enabled: !page.loading
                onClicked: page.controller.show()
            }
        }
    }
}
