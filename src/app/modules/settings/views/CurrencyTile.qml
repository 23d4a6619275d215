import QtQuick
import QtQuick.Controls
import Qalvorin

// A currency choice: the symbol large and the code small; the chosen one is filled with the
// primary colour.
Rectangle {
    id: tile
    property string code: ""
    property string symbol: ""
    property bool selected: false
    signal clicked()

    objectName: "currency_" + code
    implicitHeight: 72
    radius: 14
    color: selected ? AppTheme.current.primaryColor : AppTheme.current.pageBackground
    border.width: selected ? 0 : 1
    border.color: AppTheme.current.dividerColor
    Behavior on color { ColorAnimation { duration: 300 } }

    Column {
        anchors.centerIn: parent
        spacing: 2
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.symbol
            font.pixelSize: 22
            font.bold: true
            color: tile.selected ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
        }
        Label {
            anchors.horizontalCenter: parent.horizontalCenter
            text: tile.code
            font.pixelSize: 12
            color: tile.selected ? AppTheme.current.onPrimary : AppTheme.current.hintColor
        }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: tile.clicked()
    }
}
