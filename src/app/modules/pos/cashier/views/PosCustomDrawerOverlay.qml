pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The cashier side menu over the whole screen: a dimming scrim and a 320 px panel sliding in
// from the reading-start edge. A closed overlay takes no input.
Item {
    id: overlay
    objectName: "PosCustomDrawerOverlay"
    required property PosDrawerController drawer
    property real panelWidth: 320

    readonly property bool open: drawer.isOpen
    enabled: open

    Rectangle {
        objectName: "drawerScrim"
        anchors.fill: parent
        color: AppTheme.current.sideMenuScrim
        opacity: overlay.open ? 0.54 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
        MouseArea {
            anchors.fill: parent
            onPressed: overlay.drawer.scrimTapped(Tr.rightToLeft)
        }
    }

    Pane {
        id: panel
        objectName: "drawerPanel"
        width: overlay.panelWidth
        height: overlay.height
        padding: 0
        Material.elevation: 20
        readonly property real offset: overlay.open ? 0 : -overlay.panelWidth
        x: Tr.rightToLeft ? overlay.width - width - offset : offset
        Behavior on x { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        ColumnLayout {
            anchors.fill: parent
            spacing: 0
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 120
                color: AppTheme.current.primary
                RowLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 16
                    AppIcon { name: "point_of_sale"; size: 48; color: AppTheme.current.onPrimary }
                    Label { Layout.fillWidth: true; text: Tr.t("point_of_sale"); font.pixelSize: 20; color: AppTheme.current.onPrimary }
                }
            }
        ListView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: [
                { key: "reports", icon: "bar_chart", route: "/pos/reports" },
                { key: "sales_history", icon: "history", route: "/pos/sales" },
                { key: "returns_list", icon: "assignment_return", route: "/pos/returns-list" },
                { key: "process_return", icon: "assignment_return", route: "" },
                { key: "expenses", icon: "money_off", route: "/pos/expenses" },
                { key: "discounts", icon: "local_offer", route: "/pos/discounts", divider: true },
                { key: "settings", icon: "settings", route: "/pos-settings" },
                { key: "shift_details", icon: "receipt_long", route: "/pos/shift-details", divider: true },
                { key: "logout", icon: "logout", route: "" }
            ]
            delegate: ItemDelegate {
                id: entry
                required property var modelData
                objectName: "drawerEntry_" + modelData.key
                width: ListView.view.width
                contentItem: RowLayout {
                    spacing: 16
                    AppIcon {
                        name: entry.modelData.icon
                        size: entry.modelData.key === "logout" ? 26 : 24
                        color: entry.modelData.key === "expenses" || entry.modelData.key === "logout" ? AppTheme.current.accentRed
                             : entry.modelData.key === "discounts" ? AppTheme.current.accentText : AppTheme.current.bodyTextColor
                    }
                    Label { Layout.fillWidth: true; text: Tr.t(entry.modelData.key); font.pixelSize: 16; font.bold: entry.modelData.key === "logout" }
                }
                Rectangle { visible: entry.modelData.divider === true; anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.current.dividerColor }
                onClicked: {
                    if (modelData.key === "logout")
                        overlay.drawer.logout()
                    else if (modelData.key === "process_return")
                        overlay.drawer.processReturn()
                    else
                        overlay.drawer.openEntry(modelData.key, modelData.route)
                }
            }
        }
        }
    }
}
