import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The fingerprint unlock screen the splash opens for a signed-in employee; the user name comes
// with the route.
AppBackground {
    id: page
    objectName: "BiometricAuthView"
    required property BiometricAuthController controller
    property string username: ""
    readonly property color primary: AppTheme.current.primaryColor

    Component.onCompleted: {
        const args = Router.currentArguments()
        username = args && args.username !== undefined ? args.username : ""
        if (controller)
            controller.checkAvailability()
    }

    ColumnLayout {
        width: parent.width - 48
        x: 24
        spacing: 20

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 120; height: 120; radius: 60
            color: Qt.rgba(page.primary.r, page.primary.g, page.primary.b, 0.1)
            border.width: 3
            border.color: page.primary
            Label { anchors.centerIn: parent; text: "\u{1F446}"; font.pixelSize: 64; color: page.primary }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Tr.t("biometric_login")
            font.pixelSize: 28
            font.bold: true
            color: "white"
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Tr.t("place_finger_on_sensor")
            color: "#E0E0E0"
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: !(page.controller && page.controller.availabilityKnown)
            running: visible
        }
        Rectangle {
            objectName: "fingerprintButton"
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller && page.controller.availabilityKnown && page.controller.biometricReady
            width: 200; height: 200; radius: 100
            border.width: 5
            border.color: Qt.rgba(page.primary.r, page.primary.g, page.primary.b, 0.3)
            gradient: Gradient {
                GradientStop { position: 0; color: page.primary }
                GradientStop { position: 1; color: Qt.rgba(page.primary.r, page.primary.g, page.primary.b, 0.7) }
            }
            Label { anchors.centerIn: parent; text: "\u{1F446}"; font.pixelSize: 100; color: "white" }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.authenticateWithBiometric(page.username)
            }
        }
        ColumnLayout {
            objectName: "notAvailablePanel"
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller && page.controller.availabilityKnown && !page.controller.biometricReady
            Label { Layout.alignment: Qt.AlignHCenter; text: "\u{2139}"; font.pixelSize: 64; color: "#9E9E9E" }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("biometric_not_available")
                color: "white"
            }
            Button {
                objectName: "normalLoginButton"
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("normal_login")
                onClicked: page.controller.goToNormalLogin()
            }
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller && page.controller.isAuthenticating
            running: visible
        }
        Button {
            objectName: "employeeLoginButton"
            Layout.alignment: Qt.AlignHCenter
            flat: true
            text: Tr.t("normal_login")
            onClicked: page.controller.goToEmployeeLogin()
        }
    }
}
