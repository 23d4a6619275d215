import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The activity log: the ledger's events, newest as the server orders them, each its icon, its
// sentence and its date; pull down to reload.
Page {
    id: page
    objectName: "ActivityLogView"
    required property ActivityLogController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "activityLogBack"
                onClicked: {
                    ShellActions.closeSnackbars()
                    Router.back()
                }
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t("activity_log")
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            Item { implicitWidth: 48 }
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.statusRequest

        PullToRefreshListView {
            id: list
            objectName: "activityList"
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12
            model: page.controller.logs
            onRefreshRequested: page.controller.fetchLogs()

            delegate: BorderedCard {
                id: tile
                required property int index
                required property string sentence
                required property string dateText
                required property string icon
                objectName: "logTile"
                width: ListView.view.width
                implicitHeight: content.implicitHeight + 24
                opacity: 0
                transform: Translate { id: lift }
                Component.onCompleted: entrance.start()
                SequentialAnimation {
                    id: entrance
                    PauseAnimation { duration: tile.index * 50 }
                    ParallelAnimation {
                        NumberAnimation { target: tile; property: "opacity"; from: 0; to: 1; duration: 800 }
                        NumberAnimation { target: lift; property: "y"; from: 30; to: 0; duration: 800; easing.type: Easing.OutCubic }
                    }
                }

                RowLayout {
                    id: content
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.margins: 12
                    spacing: 12
                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: tile.icon
                        color: AppTheme.current.primaryColor
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            objectName: "logSentence"
                            Layout.fillWidth: true
                            text: tile.sentence
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            Layout.fillWidth: true
                            text: tile.dateText
                            textFormat: Text.PlainText
                            color: AppTheme.current.hintColor
                            font.pixelSize: 12
                            horizontalAlignment: Text.AlignLeft
                        }
                    }
                }
            }
        }
    }
}
