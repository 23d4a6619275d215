import QtQuick
import QtQuick.Controls

// The sign-in forms' full-width button on a teal-to-indigo gradient.
Button {
    id: button
    property real buttonWidth: 12 // given by every use, not used by the drawing
    width: parent ? parent.width : implicitWidth
    implicitHeight: 52
    flat: true
    contentItem: Text {
        text: button.text
        color: "white"
        font.family: "Cairo"
        font.pixelSize: 18
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 12
        opacity: button.enabled ? 1 : 0.6
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "#00BFA5" }
            GradientStop { position: 1; color: "#1A237E" }
        }
    }
}
