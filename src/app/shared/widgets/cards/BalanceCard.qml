import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The total balance with the month's income, expenses and profit, on the brand gradient.
// Every figure arrives formatted; the card puts the signs in front.
Rectangle {
    id: card
    property string totalBalance: "0.00"
    property string currency: "SAR"
    property string income: "0"
    property string expenses: "0"
    property string profit: "0"
    readonly property color light: AppTheme.current.onBrand

    implicitHeight: column.implicitHeight + 48
    radius: 28
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: AppTheme.current.brandTeal }
        GradientStop { position: 1; color: AppTheme.current.brandIndigo }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 24
        spacing: 12
        Label {
            text: Tr.t("total balance")
            color: card.light
            opacity: 0.9
            font.pixelSize: 16
        }
        Row {
            spacing: 8
            Label {
                objectName: "balanceText"
                text: card.totalBalance
                color: card.light
                font.pixelSize: 34
                font.bold: true
            }
            Label {
                anchors.baseline: parent.children[0].baseline
                text: card.currency
                color: card.light
                font.pixelSize: 18
                font.bold: true
            }
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            QuickStatItem {
                objectName: "incomeItem"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: Tr.t("income")
                value: DashboardFormat.incomeText(card.income)
                iconName: "trending_up"
                color: AppTheme.current.incomeOnCard
            }
            QuickStatItem {
                objectName: "expensesItem"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: Tr.t("expenses")
                value: DashboardFormat.expensesText(card.expenses)
                iconName: "trending_down"
                color: AppTheme.current.expenseOnCard
            }
            QuickStatItem {
                objectName: "profitItem"
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                label: Tr.t("profit")
                value: DashboardFormat.profitText(card.profit)
                iconName: "account_balance_wallet"
                color: card.light
            }
        }
    }
}
