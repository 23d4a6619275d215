import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A text button in black on a transparent background: an empty icon slot, a gap of 8 and the
// label at size 14.
Button {
    id: button
    property real fontSize: 14
    property color foreground: "black"
    flat: true
    background: Item {}
    contentItem: RowLayout {
        spacing: 8
        Item { implicitWidth: 0; implicitHeight: 0 }
        Text {
            text: button.text
            color: button.foreground
            font.pixelSize: button.fontSize
            opacity: button.enabled ? 1 : 0.5
        }
    }
}
