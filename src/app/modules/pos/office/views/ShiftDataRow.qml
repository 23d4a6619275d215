import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One line of the shift report: the label at the start, the value at the end.
Item {
    id: row
    property string label: ""
    property string value: ""
    property bool bold: false
    property color tint: AppTheme.current.bodyTextColor
    property int size: 14
    Layout.fillWidth: true
    implicitHeight: Math.max(name.implicitHeight, amount.implicitHeight) + 4
    Label {
        id: name
        anchors.left: parent.left
        anchors.right: amount.left
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        // At the start of the row whatever the script of the label.
        horizontalAlignment: Text.AlignLeft
        text: row.label
        font.pixelSize: row.size
        elide: Text.ElideRight
    }
    Label {
        id: amount
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: row.value
        font.bold: row.bold
        color: row.tint
        font.pixelSize: row.size
    }
}
