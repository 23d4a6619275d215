import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Two tabs for staff, the dashboard and the profile, under a curved bottom bar whose raised
// circle slides to the chosen tab. Both pages stay alive; only the chosen one shows.
Page {
    id: page
    objectName: "AppLayoutView"
    required property AppLayoutController controller

    StackLayout {
        anchors.fill: parent
        anchors.bottomMargin: 65
        currentIndex: page.controller.selectedIndex
        EmployeeDashboard {
            objectName: "dashboardTab"
            controller: page.controller.home
            embedded: true
        }
        ProfileView {
            objectName: "profileTab"
            controller: page.controller.profile
        }
    }

    Item {
        id: bar
        objectName: "bottomBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 65
        readonly property real slot: width / 2

        Rectangle {
            anchors.fill: parent
            color: AppTheme.current.brandIndigo
        }
        // The raised circle under the chosen item.
        Rectangle {
            id: bubble
            width: 60
            height: 60
            radius: 30
            y: -22
            x: bar.slot * (Tr.rightToLeft ? 1 - page.controller.selectedIndex : page.controller.selectedIndex) + (bar.slot - width) / 2
            color: AppTheme.current.brandTeal
            border.width: 4
            border.color: AppTheme.current.brandIndigo
            Behavior on x { NumberAnimation { duration: 400; easing.type: Easing.InOutQuad } }
        }
        Row {
            anchors.fill: parent
            Repeater {
                model: ["home", "person"]
                Item {
                    id: navItem
                    required property string modelData
                    required property int index
                    signal chosen()
                    objectName: "tab_" + index
                    width: parent ? parent.width / 2 : 0
                    height: parent ? parent.height : 0
                    AppIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: navItem.selected ? -12 : (parent.height - height) / 2
                        name: navItem.modelData
                        size: navItem.selected ? 35 : 30
                        color: AppTheme.current.onBrand
                        opacity: navItem.selected ? 1 : 0.55
                    }
                    property bool selected: false
                    MouseArea {
                        anchors.fill: parent
                        onClicked: navItem.chosen()
                    }
                }
                onItemAdded: (index, item) => {
                    item.selected = Qt.binding(() => page.controller.selectedIndex === index)
                    item.chosen.connect(() => { page.controller.selectedIndex = index })
                }
            }
        }
    }
}
