import QtQuick
import QtQuick.Controls
import Qalvorin

// A round icon button with its label below. While `loading` it is disabled and a progress
// ring stands in for the icon.
Column {
    id: feature
    property string iconName: ""
    property string text: ""
    property bool loading: false
    signal clicked()

    spacing: 8

    RoundButton {
        id: round
        anchors.horizontalCenter: parent.horizontalCenter
        width: 68
        height: 68
        radius: 34
        enabled: !feature.loading
        flat: true
        background: Rectangle {
            radius: 34
            color: AppTheme.current.pageBackground
        }
        contentItem: Item {
            AppIcon {
                anchors.centerIn: parent
                visible: !feature.loading
                name: feature.iconName
                size: 28
                color: AppTheme.current.primaryColor
            }
            BusyIndicator {
                anchors.centerIn: parent
                width: 28
                height: 28
                running: feature.loading
                visible: running
            }
        }
        onClicked: feature.clicked()
    }
    Label {
        anchors.horizontalCenter: parent.horizontalCenter
        text: feature.text
        font.pixelSize: 12
    }
}
