pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The row of quick actions above the product grid; it scrolls sideways when narrow.
Item {
    id: row
    objectName: "PosHomeQuickActions"
    required property PosHomeController home
    signal returnRequested()
    signal openRegisterRequested()
    signal addProductRequested()
    signal customerRequested()

    implicitHeight: 68

    ListView {
        id: chips
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 4
        anchors.bottomMargin: 4
        orientation: ListView.Horizontal
        spacing: 4
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Always shown while the actions overflow; a bar filling the whole row says nothing.
        ScrollBar.horizontal: ScrollBar { policy: chips.contentWidth > chips.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff }
        model: [
            { key: "reports", icon: "bar_chart", tone: "info" },
            { key: "sales", icon: "history", tone: "positive" },
            { key: "returns", icon: "assignment_return", tone: "danger" },
            { key: "register", icon: "point_of_sale", tone: "accent" },
            { key: "add_product", icon: "add_box", tone: "positive" },
            { key: "add_select_customer", icon: "person_add", tone: "info" }
        ]
        delegate: Button {
            id: chip
            required property var modelData
            objectName: "quickAction_" + modelData.key
            readonly property color ink: modelData.tone === "accent" ? AppTheme.current.onAccentFill : AppTheme.current.onPrimary
            height: 48
            leftPadding: 8
            rightPadding: 8
            background: Rectangle {
                radius: 8
                color: chip.modelData.tone === "info" ? AppTheme.current.accentBlue
                     : chip.modelData.tone === "positive" ? AppTheme.current.accentGreen
                     : chip.modelData.tone === "danger" ? AppTheme.current.accentRed : AppTheme.current.accentFill
                opacity: chip.down ? 0.8 : 1
            }
            contentItem: RowLayout {
                spacing: 6
                AppIcon { name: chip.modelData.icon; size: 16; color: chip.ink }
                Label { text: Tr.t(chip.modelData.key); font.pixelSize: 11; color: chip.ink }
            }
            onClicked: {
                switch (modelData.key) {
                case "reports": row.home.openRoute("/pos/reports"); break
                case "sales": row.home.openRoute("/pos/sales"); break
                case "returns": row.returnRequested(); break
                case "register":
                    if (row.home.cashRegister.isCashRegisterOpen)
                        row.home.showCashRegisterDetails()
                    else
                        row.openRegisterRequested()
                    break
                case "add_product": row.addProductRequested(); break
                default: row.customerRequested()
                }
            }
        }
    }
}
