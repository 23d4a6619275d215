import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// A side drawer of the signed-in user: the header with the user's name and e-mail address
// (a progress ring while the user is being loaded), then the entries of DrawerMenu. It hangs
// at the end edge and is laid out right to left in both languages.
AppDrawer {
    id: drawer
    objectName: "sideMenu"
    required property CustomDrawerController userSource
    property bool customer: false
    readonly property bool userLoaded: userSource.userLoaded
    readonly property string userName: userSource.userName
    readonly property string userEmail: userSource.userEmail
    readonly property var entries: DrawerMenu.entries(customer)

    edge: Tr.rightToLeft ? Qt.LeftEdge : Qt.RightEdge
    width: Math.min(320, (parent ? parent.width : 400) * 0.85)
    height: parent ? parent.height : 600
    background: Rectangle { color: AppTheme.current.cardColor }

    function run(index: int) {
        const entry = drawer.entries[index]
        if (entry.closesFirst)
            drawer.close()
        DrawerMenu.activate(drawer.customer, index)
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Column {
            id: column
            width: parent.width

            Rectangle {
                objectName: "drawerHeader"
                width: column.width
                height: 220
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: AppTheme.current.drawerHeaderStart }
                    GradientStop { position: 1; color: AppTheme.current.drawerHeaderEnd }
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    running: !drawer.userLoaded
                    visible: running
                    Material.accent: AppTheme.current.onBrand
                }
                Column {
                    visible: drawer.userLoaded
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 20
                    spacing: 4
                    Label {
                        objectName: "drawerUserName"
                        width: parent.width
                        // Start-aligned: mirrored to the right like the whole drawer.
                        horizontalAlignment: Text.AlignLeft
                        text: drawer.userName
                        color: AppTheme.current.onBrand
                        font.pixelSize: 18
                        font.bold: true
                        elide: Text.ElideRight
                    }
                    Label {
                        width: parent.width
                        horizontalAlignment: Text.AlignLeft
                        text: drawer.userEmail
                        color: AppTheme.current.onBrand
                        opacity: 0.7
                        font.pixelSize: 14
                        elide: Text.ElideRight
                    }
                }
            }

            Repeater {
                model: drawer.entries
                onItemAdded: (index, item) => item.activated.connect(() => drawer.run(index))
                Column {
                    id: entryColumn
                    required property var modelData
                    required property int index
                    signal activated()
                    width: parent ? parent.width : 0
                    Rectangle {
                        visible: entryColumn.modelData.dividerBefore
                        width: parent.width
                        height: 1
                        color: AppTheme.current.dividerColor
                    }
                    ItemDelegate {
                        objectName: "drawerEntry_" + entryColumn.modelData.titleKey
                        width: parent.width
                        contentItem: RowLayout {
                            spacing: 16
                            AppIcon {
                                name: entryColumn.modelData.icon
                                color: AppTheme.current.primaryColor
                            }
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: Tr.t(entryColumn.modelData.titleKey)
                                font.weight: Font.DemiBold
                                elide: Text.ElideRight
                            }
                        }
                        onClicked: entryColumn.activated()
                    }
                }
            }
        }
    }
}
