pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The server's POS reports of the current location in four tabs: the daily summary, the top
// products, the sales trend (a list of points) and the recent transactions. Each tab shows
// its own report's loading and failure states; refresh reloads all four.
Page {
    id: page
    objectName: "PosReportsView"
    required property PosReportController controller
    readonly property var summary: controller.dailySummary
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ColumnLayout {
        spacing: 0
        AppToolBar {
            Layout.fillWidth: true
            RowLayout {
                anchors.fill: parent
                BackButton { onClicked: Router.back() }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Tr.t("reports")
                    font.pixelSize: 20
                    font.bold: true
                }
                IconButton {
                    objectName: "refreshButton"
                    iconName: "refresh"
                    ToolTip.visible: hovered
                    ToolTip.text: Tr.t("refresh")
                    onClicked: page.controller.refreshAll()
                }
            }
        }
        TabBar {
            id: tabs
            objectName: "reportTabs"
            Layout.fillWidth: true
            TabButton { width: implicitWidth; text: Tr.t("daily_summary") }
            TabButton { width: implicitWidth; text: Tr.t("top_products") }
            TabButton { width: implicitWidth; text: Tr.t("sales_trend") }
            TabButton { width: implicitWidth; text: Tr.t("recent_transactions") }
        }
    }

    component SummaryCard: Rectangle {
        id: card
        property string icon: ""
        property string title: ""
        property string amount: ""
        property color tint: AppTheme.current.accentBlue
        Layout.fillWidth: true
        implicitHeight: 72
        radius: 12
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        RowLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            AppIcon { name: card.icon; size: 32; color: card.tint }
            Label { Layout.fillWidth: true; text: card.title; font.pixelSize: 16 }
            Label { text: card.amount; font.pixelSize: 20; font.bold: true }
        }
    }
    component RowCard: Rectangle {
        default property alias content: row.data
        width: ListView.view ? ListView.view.width : 0
        implicitHeight: row.implicitHeight + 24
        radius: 12
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 12
            spacing: 12
        }
    }

    StackLayout {
        anchors.fill: parent
        currentIndex: tabs.currentIndex

        HandlingDataView {
            objectName: "dailySummaryPage"
            status: page.controller.dailySummaryStatus
            Label {
                anchors.centerIn: parent
                visible: !page.controller.hasDailySummary
                text: Tr.t("no_data_available")
                color: AppTheme.current.hintColor
            }
            Flickable {
                anchors.fill: parent
                anchors.margins: 16
                visible: page.controller.hasDailySummary
                contentHeight: summary.implicitHeight
                clip: true
                ColumnLayout {
                    id: summary
                    width: parent.width
                    spacing: 12
                    SummaryCard { icon: "shopping_bag"; title: Tr.t("total_sales"); amount: page.summary.totalSales ?? ""; tint: AppTheme.current.accentBlue }
                    SummaryCard { icon: "receipt"; title: Tr.t("total_tax"); amount: page.summary.totalTax ?? ""; tint: AppTheme.current.accentOrange }
                    SummaryCard { icon: "assignment_return"; title: Tr.t("total_returns"); amount: page.summary.totalReturn ?? ""; tint: AppTheme.current.error }
                    Label { Layout.topMargin: 8; text: Tr.t("payment_methods"); font.pixelSize: 18; font.bold: true }
                    Repeater {
                        model: page.summary.paymentMethods ?? []
                        delegate: RowLayout {
                            id: method
                            required property var modelData
                            Layout.fillWidth: true
                            Label { Layout.fillWidth: true; text: Tr.t(method.modelData.method) }
                            Label { text: method.modelData.total; font.bold: true }
                        }
                    }
                }
            }
        }

        HandlingDataView {
            objectName: "topProductsPage"
            status: page.controller.productPerformanceStatus
            ListView {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8
                clip: true
                model: page.controller.productPerformance
                delegate: RowCard {
                    id: product
                    required property var modelData
                    Rectangle {
                        implicitWidth: 36
                        implicitHeight: 36
                        radius: 18
                        color: AppTheme.current.primaryColor
                        Label { anchors.centerIn: parent; text: product.modelData.rank; color: AppTheme.current.onPrimary; font.bold: true }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { Layout.fillWidth: true; text: product.modelData.productName; elide: Text.ElideRight }
                        Label { text: Tr.t("qty") + ": " + product.modelData.quantityText; color: AppTheme.current.hintColor }
                    }
                    Label { text: product.modelData.totalSalesValue; font.bold: true; color: AppTheme.current.accentBlue }
                }
            }
        }

        HandlingDataView {
            objectName: "salesTrendPage"
            status: page.controller.salesTrendStatus
            ListView {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8
                clip: true
                model: page.controller.salesTrend
                delegate: RowCard {
                    id: point
                    required property var modelData
                    Label { Layout.fillWidth: true; text: point.modelData.date }
                    Label { text: point.modelData.totalSales; font.bold: true }
                }
            }
        }

        HandlingDataView {
            objectName: "recentTransactionsPage"
            status: page.controller.recentTransactionsStatus
            ListView {
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8
                clip: true
                model: page.controller.recentTransactions
                delegate: RowCard {
                    id: transaction
                    required property var modelData
                    ColumnLayout {
                        Layout.fillWidth: true
                        Label { text: transaction.modelData.invoiceNo; font.bold: true }
                        Label { text: transaction.modelData.transactionDate; color: AppTheme.current.hintColor }
                    }
                    Label { text: transaction.modelData.finalTotal; font.bold: true }
                }
            }
        }
    }
}
