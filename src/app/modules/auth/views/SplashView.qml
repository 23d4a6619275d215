import QtQuick
import QtQuick.Controls
import Qalvorin

// The launch screen: the logo fades in; 3500 ms after the screen is first shown the stored
// sign-in state decides where the user lands.
Page {
    objectName: "SplashView"
    required property SplashController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    Label {
        id: logo
        anchors.centerIn: parent
        width: 280
        horizontalAlignment: Text.AlignHCenter
        text: "Qalvorin"
        font.pixelSize: 48
        font.bold: true
        color: AppTheme.current.primaryColor
        NumberAnimation on opacity { from: 0; to: 1; duration: 800 }
    }

    Component.onCompleted: controller.start()
}
