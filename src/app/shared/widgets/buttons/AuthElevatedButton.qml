import QtQuick
import QtQuick.Controls

// The mint button of the password-recovery screens, laid out right to left.
Button {
    id: button
    width: parent ? parent.width : implicitWidth
    implicitHeight: 50
    LayoutMirroring.enabled: true
    contentItem: Text {
        text: button.text
        color: "white"
        font.pixelSize: 18
        font.bold: true
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 10
        color: "#96E6B3"
        opacity: button.enabled ? 1 : 0.6
    }
}
