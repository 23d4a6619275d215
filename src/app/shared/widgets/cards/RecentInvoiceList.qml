import QtQuick
import QtQuick.Controls
import Qalvorin

// The latest invoices, one tile each, 12 apart; an empty list says so in a card.
Column {
    id: list
    // [{type, title, subtitle, amount, isIncome}]
    property var invoices: []

    spacing: 12
    BorderedCard {
        visible: list.invoices.length === 0
        width: list.width
        height: 80
        Label { anchors.centerIn: parent; text: Tr.t("no_recent_invoices"); color: AppTheme.current.hintColor }
    }
    Repeater {
        model: list.invoices
        InvoiceTile {
            id: tile
            required property var modelData
            width: parent ? parent.width : 0
            iconName: DashboardFormat.invoiceIcon(tile.modelData.type)
            iconColor: DashboardFormat.isSale(tile.modelData.type) ? AppTheme.current.gain : AppTheme.current.error
            title: tile.modelData.title
            subtitle: tile.modelData.subtitle
            amountText: DashboardFormat.invoiceAmount(tile.modelData.isIncome, tile.modelData.amount)
            gain: tile.modelData.isIncome
        }
    }
}
