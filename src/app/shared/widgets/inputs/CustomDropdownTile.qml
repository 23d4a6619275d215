import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A labelled choice: the label fills the start side, a bordered dropdown of the choices sits
// at the end. Choosing an entry emits activated with that choice.
RowLayout {
    id: tile
    property string label: ""
    property var value
    property var choices: []
    signal activated(var choice)

    spacing: 12

    Label {
        Layout.fillWidth: true
        text: tile.label
        font.bold: true
        elide: Text.ElideRight
    }
    ComboBox {
        id: box
        objectName: "dropdown"
        Layout.preferredWidth: Math.max(140, implicitWidth)
        model: tile.choices
        currentIndex: tile.choices.indexOf(tile.value)
        displayText: tile.value === undefined || tile.value === null ? "" : String(tile.value)
        flat: true
        background: Rectangle {
            implicitHeight: 44
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: AppTheme.current.dividerColor
        }
        onActivated: index => tile.activated(tile.choices[index])
    }
}
