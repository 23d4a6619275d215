pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The cashier screen's title bar: the side menu, where the cashier is (location and, in a
// restaurant, the table), and the session, navigation and register commands.
ToolBar {
    id: bar
    objectName: "PosHomeAppBar"
    required property PosHomeController home
    readonly property PosController pos: home.pos
    readonly property PosSaleController sale: home.sale
    signal sessionsRequested()
    signal openRegisterRequested()

    // One opening of the side menu per tap, however fast the taps come.
    property bool drawerGuard: false
    function openDrawer() {
        if (drawerGuard)
            return
        drawerGuard = true
        openTimer.start()
    }
    // After the frame the panel opens; 250 ms later the button listens again.
    Timer { id: openTimer; interval: 0; onTriggered: { bar.home.drawer.open(); guardTimer.restart() } }
    Timer { id: guardTimer; interval: 250; onTriggered: bar.drawerGuard = false }


    implicitHeight: 50
    background: Rectangle { color: AppTheme.current.primary }

    component BarButton: ToolButton {
        id: button
        property string iconName
        property string tip
        property color tint: AppTheme.current.onPrimary
        property bool spinning: false
        implicitWidth: 40
        implicitHeight: 40
        contentItem: Item {
            AppIcon { anchors.centerIn: parent; name: button.iconName; size: 20; color: button.tint; visible: !button.spinning }
            BusyIndicator { anchors.centerIn: parent; width: 18; height: 18; running: button.spinning; visible: running }
        }
        ToolTip.visible: hovered
        ToolTip.text: tip
    }

    RowLayout {
        anchors.fill: parent
        spacing: 0
        BarButton {
            objectName: "menuButton"
            iconName: "menu"
            tip: Tr.t("menu")
            onClicked: bar.openDrawer()
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 0
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("point_of_sale")
                font.pixelSize: 16
                color: AppTheme.current.onPrimary
            }
            Label {
                objectName: "locationLine"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                font.pixelSize: 10
                color: AppTheme.current.onPrimary
                visible: !bar.pos.isLoadingLocations
                text: {
                    const name = bar.home.locationName.length > 0 ? bar.home.locationName : Tr.t("select_location")
                    const table = bar.home.restaurant
                    if (bar.pos.showTables && table && table.hasSelectedTable)
                        return name + "  •  " + table.selectedTableName
                    return name
                }
            }
        }
        BarButton {
            objectName: "latestReceiptButton"
            iconName: "receipt"
            tip: "آخر فاتورة"
            spinning: bar.sale.openingLatestReceipt
            enabled: !bar.sale.openingLatestReceipt
            onClicked: bar.sale.openLatestReceipt()
        }
        BarButton {
            objectName: "newSessionButton"
            iconName: "add_box"
            tip: "كاشير جديد"
            onClicked: bar.sale.openFreshCashierSession()
        }
        BarButton {
            objectName: "sessionsButton"
            iconName: "view_carousel"
            tip: "الجلسات"
            onClicked: bar.sessionsRequested()
        }
        BarButton {
            objectName: "dashboardButton"
            visible: bar.home.isAdmin
            iconName: "exit_to_app"
            tip: Tr.t("back_to_dashboard")
            onClicked: bar.home.backToDashboard()
        }
        BarButton {
            objectName: "refreshButton"
            iconName: "refresh"
            tip: Tr.t("refresh")
            spinning: bar.pos.statusRequest === StatusRequest.loading
            enabled: !spinning
            onClicked: bar.pos.refreshAll()
        }
        BarButton {
            id: locationButton
            objectName: "locationButton"
            visible: locationRepeater.count > 0
            iconName: "location_on"
            tip: Tr.t("change_location")
            onClicked: locationMenu.open()
            AppMenu {
                id: locationMenu
                y: locationButton.height
                Repeater {
                    id: locationRepeater
                    model: bar.pos.locations
                    MenuItem {
                        id: locationItem
                        required property var locationId
                        required property string name
                        height: 35
                        text: name
                        font.pixelSize: 13
                        icon.color: Number(locationId) === bar.home.currentLocationId ? AppTheme.current.accentBlue : AppTheme.current.hintColor
                        onTriggered: bar.home.changeLocation(Number(locationItem.locationId))
                    }
                }
            }
        }
        BarButton {
            objectName: "reportsButton"
            iconName: "bar_chart"
            tip: Tr.t("reports")
            onClicked: bar.home.openRoute("/pos/reports")
        }
        BarButton {
            objectName: "salesHistoryButton"
            iconName: "history"
            tip: Tr.t("sales_history")
            onClicked: bar.home.openRoute("/pos/sales")
        }
        BarButton {
            objectName: "registerBadge"
            readonly property bool open: bar.home.cashRegister.isCashRegisterOpen
            iconName: "account_balance_wallet"
            tint: open ? AppTheme.current.onPrimary : AppTheme.current.accentRed
            tip: open ? Tr.t("cash_register_open") : Tr.t("cash_register_closed")
            onClicked: open ? bar.home.showCashRegisterDetails() : bar.openRegisterRequested()
        }
    }
}
