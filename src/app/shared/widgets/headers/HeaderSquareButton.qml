import QtQuick
import Qalvorin

// A square bordered button of the dashboard header with a 24-unit icon.
BorderedCard {
    id: button
    property string iconName: ""
    signal clicked()

    implicitWidth: 48
    implicitHeight: 48
    radius: 12
    AppIcon { anchors.centerIn: parent; name: button.iconName; color: AppTheme.current.bodyTextColor }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: button.clicked()
    }
}
