import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The first step of password recovery: the telephone number of the account.
Page {
    id: page
    objectName: "ResetPasswordView"
    required property ResetPasswordControllerImp controller
    background: Rectangle { color: "#F7F9FC" }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.controller && page.controller.status === StatusRequest.loading
        running: visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: !(page.controller && page.controller.status === StatusRequest.loading)
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 32)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 32, 520)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 16

            ToolButton {
                objectName: "backButton"
                text: Tr.rightToLeft ? "→" : "←"
                onClicked: page.controller.goBack()
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 60
                verticalAlignment: Text.AlignVCenter
                text: "Qalvorin"
                font.pixelSize: 32
                font.bold: true
                color: "#1A237E"
            }
            CustomText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                size: 26
                color: "black"
                // No table holds this title; it shows as written.
                text: "Reset Password"
            }
            CustomText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                size: 13
                color: "#9E9E9E"
                text: Tr.t("Enter your phone number and email address")
            }
            TextField {
                objectName: "resetPhone"
                Layout.fillWidth: true
                placeholderText: Tr.t("phone")
                horizontalAlignment: TextInput.AlignRight
                text: page.controller ? page.controller.phone : ""
                onTextEdited: page.controller.phone = text
                background: Rectangle { radius: 15; color: "white" }
            }
            Label {
                Layout.fillWidth: true
                visible: page.controller && page.controller.phoneError !== ""
                text: page.controller ? page.controller.phoneError : ""
                color: "#D32F2F"
                wrapMode: Text.Wrap
            }
            AuthElevatedButton {
                objectName: "nextButton"
                Layout.fillWidth: true
                text: Tr.t("next")
                onClicked: page.controller.resetPassword()
            }
        }
    }
}
