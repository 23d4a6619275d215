import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A switch row: title, subtitle and the switch; a change emits toggled with the new value.
// The caller's state decides what the switch shows.
RowLayout {
    id: tile
    property string title: ""
    property string subtitle: ""
    property bool checked: false
    property bool available: true
    signal toggled(bool value)

    Layout.fillWidth: true
    Layout.margins: 12
    spacing: 12
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label { Layout.fillWidth: true; text: tile.title; font.bold: true; elide: Text.ElideRight }
        Label {
            Layout.fillWidth: true
            text: tile.subtitle
            font.pixelSize: 12
            color: AppTheme.current.hintColor
            wrapMode: Text.Wrap
        }
    }
    Switch {
        id: toggle
        objectName: "switch"
        enabled: tile.available
        checked: tile.checked
        onToggled: {
            const value = checked
            checked = Qt.binding(() => tile.checked)
            tile.toggled(value)
        }
    }
}
