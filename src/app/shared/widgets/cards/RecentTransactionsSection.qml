import QtQuick
import QtQuick.Controls
import Qalvorin

// The latest transactions: a section title whose "show all" opens the transactions list, then
// a card with one row per transaction (the category is a translation key), thin dividers
// between them; an empty list says so.
Column {
    id: section
    // [{title, category, amount, date, isIncome}]
    property var transactions: []

    spacing: 12
    SectionTitle {
        width: section.width
        title: Tr.t("latest_transactions")
        onShowAllClicked: Router.toNamed("/show_transactions_view")
    }
    BorderedCard {
        width: section.width
        height: section.transactions.length === 0 ? 80 : rows.implicitHeight + 16
        Label {
            anchors.centerIn: parent
            visible: section.transactions.length === 0
            text: Tr.t("no_recent_transactions")
            color: AppTheme.current.hintColor
        }
        Column {
            id: rows
            y: 8
            width: parent.width
            Repeater {
                model: section.transactions
                Column {
                    id: entry
                    required property var modelData
                    required property int index
                    width: parent ? parent.width : 0
                    Rectangle {
                        visible: entry.index > 0
                        x: 20
                        width: parent.width - 40
                        height: 1
                        color: AppTheme.current.dividerColor
                    }
                    TransactionItem {
                        width: parent.width
                        title: entry.modelData.title
                        subtitle: Tr.t(entry.modelData.category)
                        amount: entry.modelData.amount
                        date: entry.modelData.date
                        isIncome: entry.modelData.isIncome
                    }
                }
            }
        }
    }
}
