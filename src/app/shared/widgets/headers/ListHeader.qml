import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A list's title at the start and its controls, when there are any, in a row at the end.
RowLayout {
    id: header
    property string title: ""
    default property alias controls: controlsRow.data

    Label {
        Layout.fillWidth: true
        text: header.title
        font.pixelSize: 20
        font.bold: true
        elide: Text.ElideRight
    }
    Row {
        id: controlsRow
        visible: children.length > 0
        spacing: 4
    }
}
