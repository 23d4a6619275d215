import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The personal performance card: the revenue and expense chart and three metrics.
BorderedCard {
    id: card
    // [{monthKey, revenue, expenses}]
    property var chartPoints: []
    // {performanceThisMonthText, performanceThisMonthProgress, newCustomersThisMonthText, ...}
    property var metrics: ({})

    implicitHeight: column.implicitHeight + 32
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        RowLayout {
            spacing: 8
            AppIcon { name: "dashboard"; color: AppTheme.current.primaryColor }
            Label { Layout.fillWidth: true; text: Tr.t("personal_performance_dashboard"); font.bold: true; font.pixelSize: 16 }
        }
        RevenueExpenseChart {
            Layout.fillWidth: true
            Layout.preferredHeight: 240
            points: card.chartPoints
        }
        PerformanceMetric {
            Layout.fillWidth: true
            label: Tr.t("performance_this_month")
            value: card.metrics.performanceThisMonthText || "0%"
            progress: card.metrics.performanceThisMonthProgress || 0
            color: AppTheme.current.accentText
        }
        PerformanceMetric {
            Layout.fillWidth: true
            label: Tr.t("new_customers")
            value: card.metrics.newCustomersThisMonthText || "0"
            progress: card.metrics.newCustomersThisMonthProgress || 0
            color: AppTheme.current.primary
        }
        PerformanceMetric {
            Layout.fillWidth: true
            label: Tr.t("paid_invoices")
            value: card.metrics.paidInvoicesPercentageText || "0%"
            progress: card.metrics.paidInvoicesPercentageProgress || 0
            color: AppTheme.current.error
        }
    }
}
