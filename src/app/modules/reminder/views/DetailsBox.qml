import QtQuick
import QtQuick.Layouts
import Qalvorin

// A tinted box of the details screen: an icon and a line of text in the tint.
Item {
    id: box
    property color tint: AppTheme.current.primaryColor
    property string iconName: ""
    property alias text: label.text

    Layout.fillWidth: true
    implicitHeight: row.implicitHeight + 20

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: box.tint
        opacity: 0.08
    }
    Rectangle {
        anchors.fill: parent
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: box.tint
        opacity: 0.3
    }

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, box.width - 24)
        spacing: 8
        AppIcon {
            name: box.iconName
            size: 20
            color: box.tint
        }
        Text {
            id: label
            Layout.fillWidth: true
            color: box.tint
            font.pixelSize: 15
            font.bold: true
            elide: Text.ElideRight
        }
    }
}
