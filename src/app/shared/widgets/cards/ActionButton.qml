import QtQuick
import QtQuick.Controls
import Qalvorin

// A shortcut tile: icon, title and subtitle centred in a bordered card tinted by its colour.
BorderedCard {
    id: tile
    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    property color accent: AppTheme.current.primaryColor
    signal clicked()

    implicitHeight: 120
    border.color: "transparent"

    // The border in the tile's own colour, faint.
    Wash {
        radius: tile.radius
        color: "transparent"
        border.width: 1
        border.color: tile.accent
    }

    Column {
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 4
        scale: Math.min(1, (tile.height - 16) / Math.max(1, implicitHeight))
        AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: tile.iconName; size: 32; color: tile.accent }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.title
            font.bold: true
            elide: Text.ElideRight
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: tile.subtitle
            font.pixelSize: 12
            opacity: 0.6
            elide: Text.ElideRight
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
