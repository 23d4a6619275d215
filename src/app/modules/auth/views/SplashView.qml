import QtQuick
import QtQuick.Controls

// The launch screen.
Page {
    objectName: "SplashView"
    Label {
        anchors.centerIn: parent
        text: "Qalvorin"
        font.pixelSize: 40
        font.bold: true
    }
}
