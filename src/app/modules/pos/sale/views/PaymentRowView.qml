import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One payment of the open sale: its method (by the name the payment options give it), the
// account that receives it, the amount and the note. A delegate of the cart's payments.
ItemDelegate {
    id: row
    required property string method
    required property var accountName
    required property double amount
    required property var note
    // The method's name among the payment options; the method's key when it has none.
    property string methodName: method

    readonly property string iconName: {
        switch (method) {
        case "cash": return "attach_money"
        case "card": return "credit_card"
        case "bank_transfer": return "account_balance"
        default: return "more_horiz"
        }
    }

    contentItem: RowLayout {
        spacing: 12
        AppIcon {
            name: row.iconName
            color: AppTheme.current.primaryColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.methodName
                font.bold: true
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: row.accountName ?? ""
                color: AppTheme.current.hintColor
                elide: Text.ElideRight
            }
            Label {
                Layout.fillWidth: true
                visible: text !== ""
                text: row.note ?? ""
                color: AppTheme.current.hintColor
                font.italic: true
                elide: Text.ElideRight
            }
        }
        Label {
            objectName: "paymentAmount"
            text: NumberFormat.fixed2(row.amount)
            font.bold: true
        }
    }
}
