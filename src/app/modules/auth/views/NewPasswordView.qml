import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The last step of password recovery: the new password, twice.
Page {
    id: page
    objectName: "NewPasswordView"
    required property NewPasswordControllerImp controller
    readonly property int status: controller ? controller.status : StatusRequest.none
    readonly property bool panel: status === StatusRequest.loading || status === StatusRequest.failure
                                  || status === StatusRequest.serverfailure || status === StatusRequest.offlinefailure
                                  || status === StatusRequest.error
    background: Rectangle { color: "#F7F9FC" }

    HandlingDataView {
        anchors.fill: parent
        status: page.status

        Flickable {
            id: scroller
            anchors.fill: parent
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
                    font.pixelSize: 24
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
                CustomText { Layout.fillWidth: true; size: 26; color: "black"; text: Tr.t("New Password") }
                CustomText { Layout.fillWidth: true; size: 13; color: "#9E9E9E"; text: Tr.t("Enter the new password.") }
                TextField {
                    objectName: "newPassword"
                    Layout.fillWidth: true
                    placeholderText: Tr.t("New Password")
                    horizontalAlignment: TextInput.AlignRight
                    echoMode: page.controller && page.controller.passwordHidden ? TextInput.Password : TextInput.Normal
                    text: page.controller ? page.controller.password : ""
                    onTextEdited: page.controller.password = text
                    background: Rectangle { radius: 15; color: "white" }
                    leftPadding: 48
                    ToolButton {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        text: page.controller && page.controller.passwordHidden ? "\u{1F648}" : "\u{1F441}"
                        onClicked: page.controller.passwordHidden = !page.controller.passwordHidden
                    }
                }
                Label {
                    Layout.fillWidth: true
                    visible: page.controller && page.controller.passwordError !== ""
                    text: page.controller ? page.controller.passwordError : ""
                    color: "#D32F2F"
                    wrapMode: Text.Wrap
                }
                TextField {
                    objectName: "confirmPassword"
                    Layout.fillWidth: true
                    placeholderText: Tr.t("confirm_password")
                    horizontalAlignment: TextInput.AlignRight
                    echoMode: page.controller && page.controller.confirmationHidden ? TextInput.Password : TextInput.Normal
                    text: page.controller ? page.controller.confirmPassword : ""
                    onTextEdited: page.controller.confirmPassword = text
                    background: Rectangle { radius: 15; color: "white" }
                    leftPadding: 48
                    ToolButton {
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        text: page.controller && page.controller.confirmationHidden ? "\u{1F648}" : "\u{1F441}"
                        onClicked: page.controller.confirmationHidden = !page.controller.confirmationHidden
                    }
                }
                Label {
                    Layout.fillWidth: true
                    visible: page.controller && page.controller.confirmationError !== ""
                    text: page.controller ? Tr.t(page.controller.confirmationError) : ""
                    color: "#D32F2F"
                }
                AuthElevatedButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    text: Tr.t("Save and Confirm.")
                    onClicked: page.controller.saveNewPassword()
                }
            }
        }
    }

    // A failure panel keeps a way back to the form and out of the screen.
    RowLayout {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 32
        visible: page.panel && page.status !== StatusRequest.loading
        Button { text: Tr.t("back"); onClicked: page.controller.goBack() }
        Button { objectName: "retryButton"; text: Tr.t("retry"); onClicked: page.controller.backToForm() }
    }
}
