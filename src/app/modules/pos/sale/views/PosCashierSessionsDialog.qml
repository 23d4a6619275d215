pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The parked carts: pick one to carry on with it, or close it (a cart whose sale is in doubt only
// once the cashier has answered how: settled now, or kept).
AppDialog {
    id: dialog
    objectName: "PosCashierSessionsDialog"
    required property PosSaleController sale
    signal switched()

    modal: true
    // Holds the keyboard while open: nothing typed reaches the till beneath it.
    focus: true
    anchors.centerIn: Overlay.overlay
    title: "الجلسات"
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    // A cart in doubt the cashier chose to settle rather than close is on screen with its notice.
    Connections {
        target: dialog.sale
        function onCartToSettle() { dialog.close() }
    }

    ListView {
        implicitWidth: 300
        implicitHeight: contentHeight
        model: dialog.sale.cashierSessions
        delegate: ItemDelegate {
            id: session
            required property string sessionId
            required property string name
            required property int lineCount
            objectName: "sessionRow"
            width: 300
            contentItem: RowLayout {
                AppIcon {
                    name: session.sessionId === dialog.sale.currentSessionId ? "radio_button_checked" : "radio_button_unchecked"
                    color: session.sessionId === dialog.sale.currentSessionId ? AppTheme.current.accentGreen : AppTheme.current.hintColor
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 0
                    Label { text: session.name }
                    Label {
                        objectName: "sessionLineCount"
                        // The current session's lines are the cart's, parked only when another is opened.
                        text: "عدد الأصناف: " + (session.sessionId === dialog.sale.currentSessionId ? dialog.sale.cart.cartLines.count
                                                                                                   : session.lineCount)
                        font.pixelSize: 12
                        color: AppTheme.current.hintColor
                    }
                }
                ToolButton {
                    objectName: "closeSessionButton"
                    contentItem: AppIcon { name: "close"; size: 20; color: AppTheme.current.accentRed }
                    onClicked: dialog.sale.closeSession(session.sessionId)
                }
            }
            onClicked: {
                dialog.sale.switchSession(sessionId)
                dialog.close()
                dialog.switched()
            }
        }
    }
}
