import QtQuick
import QtQuick.Controls
import Qalvorin

// A full-width bordered dropdown; the hint shows while no value is chosen.
ComboBox {
    id: box
    property string hint: ""
    property var value: null
    property var choices: []
    signal chosen(var choice)

    model: choices
    currentIndex: value === null || value === undefined ? -1 : choices.indexOf(value)
    displayText: value === null || value === undefined ? hint : String(value)
    flat: true
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 48
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: AppTheme.current.dividerColor
    }
    onActivated: index => box.chosen(box.choices[index])
}
