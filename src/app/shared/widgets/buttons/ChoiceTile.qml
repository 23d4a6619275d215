import QtQuick
import QtQuick.Layouts
import Qalvorin

// One of side-by-side choices: an optional icon above one or two lines of text (the second with
// an optional small icon before it, `subtitleIcon`); the chosen one
// is filled with the primary colour, the change fading over 200 ms. A tap emits clicked.
Rectangle {
    id: tile
    property string iconName: ""
    property string text: ""
    property string subtitle: ""
    property string subtitleIcon: ""
    property bool selected: false
    signal clicked()

    implicitWidth: column.implicitWidth + 24
    implicitHeight: column.implicitHeight + 20
    radius: 12
    color: selected ? AppTheme.current.primaryColor : AppTheme.current.cardColor
    border.width: 1
    border.color: selected ? AppTheme.current.primaryColor : AppTheme.current.dividerColor
    Behavior on color { ColorAnimation { duration: 200 } }
    Accessible.role: Accessible.RadioButton
    Accessible.name: text
    Accessible.checked: selected

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        width: parent.width - 16
        spacing: 2
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            visible: tile.iconName !== ""
            name: tile.iconName
            color: tile.selected ? AppTheme.current.onPrimary : AppTheme.current.primaryColor
        }
        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: tile.text
            font.bold: true
            font.pixelSize: 15
            elide: Text.ElideRight
            color: tile.selected ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
        }
        Row {
            Layout.alignment: Qt.AlignHCenter
            visible: tile.subtitle !== ""
            spacing: 4
            AppIcon {
                anchors.verticalCenter: parent.verticalCenter
                visible: tile.subtitleIcon !== ""
                name: tile.subtitleIcon
                size: 14
                color: tile.selected ? AppTheme.current.onPrimary : AppTheme.current.hintColor
            }
            Text {
                text: tile.subtitle
                font.pixelSize: 13
                color: tile.selected ? AppTheme.current.onPrimary : AppTheme.current.hintColor
            }
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
