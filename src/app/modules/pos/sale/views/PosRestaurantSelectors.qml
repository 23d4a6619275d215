pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The table and waiter of a restaurant sale, at the top of the cart: one selector for each list
// the POS settings show, side by side (no room at all when both are hidden). A selector opens
// its list in a dialog; its close button clears only its own choice.
Rectangle {
    id: strip
    objectName: "restaurantSelectors"
    required property PosRestaurantController restaurant
    required property PosController pos
    readonly property bool tablesShown: pos.showTables
    readonly property bool waitersShown: pos.showServiceStaff

    visible: tablesShown || waitersShown
    implicitHeight: visible ? selectors.implicitHeight + 16 : 0
    color: AppTheme.current.cardColor

    component Selector: Rectangle {
        id: selector
        property string iconName: ""
        property bool chosen: false
        property string chosenText: ""
        property string emptyText: ""
        signal openRequested()
        signal clearRequested()

        implicitHeight: 40
        radius: 8
        color: AppTheme.current.pageBackground
        border.color: AppTheme.current.hintColor
        // Under the row: the close button on top of it takes its own clicks.
        MouseArea {
            anchors.fill: parent
            onClicked: selector.openRequested()
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 4
            spacing: 6
            AppIcon { name: selector.iconName; size: 18; color: AppTheme.current.accentBlue }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: selector.chosen ? selector.chosenText : selector.emptyText
                font.pixelSize: 12
                font.bold: selector.chosen
                color: selector.chosen ? AppTheme.current.bodyTextColor : AppTheme.current.hintColor
                elide: Text.ElideRight
            }
            IconButton {
                objectName: selector.objectName + "Clear"
                visible: selector.chosen
                iconName: "close"
                iconSize: 14
                onClicked: selector.clearRequested()
            }
        }
    }

    // One list to choose from: a spinner while it loads, its rows, or its empty text.
    component ChoiceDialog: AppDialog {
        id: choice
        property var rows: null
        property string titleRole: "name"
        property string subtitleRole: ""
        property bool loading: false
        property string emptyText: ""
        signal chosen(int row)
        // A chosen row closes the list.
        onChosen: close()

        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        width: Math.min(420, parent ? parent.width - 32 : 420)
        Item {
            anchors.fill: parent
            implicitWidth: 320
            implicitHeight: choice.loading || !choice.rows || choice.rows.count === 0 ? 100 : Math.min(list.contentHeight, 400)
            BusyIndicator { anchors.centerIn: parent; visible: choice.loading; running: visible }
            Label {
                anchors.centerIn: parent
                visible: !choice.loading && (!choice.rows || choice.rows.count === 0)
                text: choice.emptyText
            }
            ListView {
                id: list
                anchors.fill: parent
                visible: !choice.loading
                clip: true
                model: choice.rows
                delegate: ItemDelegate {
                    id: entry
                    required property var model
                    required property int index
                    width: ListView.view.width
                    contentItem: ColumnLayout {
                        spacing: 2
                        Label { Layout.fillWidth: true; text: entry.model[choice.titleRole] ?? ""; horizontalAlignment: Text.AlignLeft }
                        Label {
                            Layout.fillWidth: true
                            visible: text !== ""
                            text: choice.subtitleRole !== "" ? (entry.model[choice.subtitleRole] ?? "") : ""
                            color: AppTheme.current.hintColor
                            font.pixelSize: 12
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                    onClicked: choice.chosen(entry.index)
                }
            }
        }
    }

    RowLayout {
        id: selectors
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 8
        spacing: 8
        Selector {
            objectName: "tableSelector"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: strip.tablesShown
            iconName: "table_restaurant"
            chosen: strip.restaurant.hasSelectedTable
            chosenText: strip.restaurant.selectedTableName
            emptyText: Tr.t("select_table")
            onOpenRequested: tableDialog.open()
            onClearRequested: strip.restaurant.selectTableAt(-1)
        }
        Selector {
            objectName: "waiterSelector"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            visible: strip.waitersShown
            iconName: "person_outline"
            chosen: strip.restaurant.hasSelectedWaiter
            chosenText: strip.restaurant.selectedWaiterName
            emptyText: Tr.t("select_waiter")
            onOpenRequested: waiterDialog.open()
            onClearRequested: strip.restaurant.selectWaiterAt(-1)
        }
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: AppTheme.current.dividerColor
    }

    ChoiceDialog {
        id: tableDialog
        objectName: "tableDialog"
        title: Tr.t("select_table")
        rows: strip.restaurant.tables
        subtitleRole: "description"
        loading: strip.restaurant.tablesStatus === StatusRequest.loading
        emptyText: Tr.t("no_tables_found")
        onChosen: row => strip.restaurant.selectTableAt(row)
    }
    ChoiceDialog {
        id: waiterDialog
        objectName: "waiterDialog"
        title: Tr.t("select_waiter")
        rows: strip.restaurant.waiters
        titleRole: "fullName"
        loading: strip.restaurant.waitersStatus === StatusRequest.loading
        emptyText: Tr.t("no_waiters_found")
        onChosen: row => strip.restaurant.selectWaiterAt(row)
    }
}
