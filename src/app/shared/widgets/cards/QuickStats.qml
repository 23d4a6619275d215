import QtQuick
import QtQuick.Layouts
import Qalvorin

// Four statistics in one row: invoices, outstanding debts, active customers, due zakat.
BorderedCard {
    id: panel
    property string invoiceCount: "0"
    property string outstandingDebts: "0"
    property string activeCustomers: "0"
    property string dueZakat: "0"

    implicitHeight: row.implicitHeight + 32
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 16
        spacing: 8
        StatItem {
            objectName: "quickStat"
            Layout.fillWidth: true; Layout.preferredWidth: 1
            label: Tr.t("Total Invoices"); value: panel.invoiceCount; iconName: "receipt_long"
            color: AppTheme.current.primary
        }
        StatItem {
            objectName: "quickStat"
            Layout.fillWidth: true; Layout.preferredWidth: 1
            label: Tr.t("Outstanding Debts"); value: panel.outstandingDebts; iconName: "warning"
            color: AppTheme.current.error
        }
        StatItem {
            objectName: "quickStat"
            Layout.fillWidth: true; Layout.preferredWidth: 1
            label: Tr.t("Active Customers"); value: panel.activeCustomers; iconName: "people"
            color: AppTheme.current.gain
        }
        StatItem {
            objectName: "quickStat"
            Layout.fillWidth: true; Layout.preferredWidth: 1
            label: Tr.t("Due Zakat"); value: panel.dueZakat; iconName: "mosque"
            color: AppTheme.current.accentText
        }
    }
}
