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
    readonly property color onBrand: AppTheme.current.onBrand

    Component.onCompleted: {
        const args = Router.currentArguments()
        username = args && args.username !== undefined ? args.username : ""
        controller.checkAvailability()
    }

    ColumnLayout {
        width: parent.width - 48
        x: 24
        spacing: 20

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            width: 120; height: 120; radius: 60
            color: AppTheme.current.primaryWash
            border.width: 3
            border.color: page.primary
            AppIcon { anchors.centerIn: parent; name: "fingerprint"; size: 64; color: page.primary }
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: Tr.t("biometric_login")
            font.pixelSize: 28
            font.bold: true
            color: page.onBrand
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: Tr.t("place_finger_on_sensor")
            color: page.onBrand
            opacity: 0.88
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: !page.controller.availabilityKnown
            running: visible
        }
        Rectangle {
            objectName: "fingerprintButton"
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller.availabilityKnown && page.controller.biometricReady
            width: 200; height: 200; radius: 100
            border.width: 5
            border.color: AppTheme.current.primaryRing
            gradient: Gradient {
                GradientStop { position: 0; color: page.primary }
                GradientStop { position: 1; color: AppTheme.current.primaryFade }
            }
            AppIcon { anchors.centerIn: parent; name: "fingerprint"; size: 100; color: AppTheme.current.onPrimary }
            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.authenticateWithBiometric(page.username)
            }
        }
        ColumnLayout {
            objectName: "notAvailablePanel"
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller.availabilityKnown && !page.controller.biometricReady
            AppIcon { Layout.alignment: Qt.AlignHCenter; name: "info"; size: 64; color: page.onBrand; opacity: 0.7 }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("biometric_not_available")
                color: page.onBrand
            }
            AppButton {
                objectName: "normalLoginButton"
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("normal_login")
                onClicked: page.controller.goToNormalLogin()
            }
        }
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller.isAuthenticating
            running: visible
        }
        AppButton {
            objectName: "employeeLoginButton"
            Layout.alignment: Qt.AlignHCenter
            kind: AppButton.Text
            textColor: page.onBrand
            text: Tr.t("normal_login")
            onClicked: page.controller.goToEmployeeLogin()
        }
    }
}
