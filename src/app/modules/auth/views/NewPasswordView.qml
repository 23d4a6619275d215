import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The last step of password recovery: the new password, twice.
Page {
    id: page
    objectName: "NewPasswordView"
    required property NewPasswordControllerImp controller
    readonly property int status: controller.status
    readonly property bool panel: status === StatusRequest.loading || status === StatusRequest.failure
                                  || status === StatusRequest.serverfailure || status === StatusRequest.offlinefailure
                                  || status === StatusRequest.error
    background: Rectangle { color: AppTheme.current.pageBackground }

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

                BackButton {
                    objectName: "backButton"
                    iconColor: AppTheme.current.hintColor
                    onClicked: page.controller.goBack()
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredHeight: 60
                    verticalAlignment: Text.AlignVCenter
                    text: "Qalvorin"
                    font.pixelSize: 32
                    font.bold: true
                    color: AppTheme.current.primaryColor
                }
                CustomText { Layout.fillWidth: true; size: 26; color: AppTheme.current.bodyTextColor; text: Tr.t("New Password") }
                CustomText { Layout.fillWidth: true; size: 13; color: AppTheme.current.hintColor; text: Tr.t("Enter the new password.") }
                // Both fields are white (the input fill), text aligned right.
                PasswordField {
                    objectName: "newPassword"
                    Layout.fillWidth: true
                    filled: true
                    radius: 15
                    showLock: false
                    placeholderTextColor: AppTheme.current.hintColor
                    placeholderText: Tr.t("New Password")
                    horizontalAlignment: TextInput.AlignRight
                    hidden: page.controller.passwordHidden
                    text: page.controller.password
                    onTextEdited: page.controller.password = text
                    onToggleRequested: page.controller.passwordHidden = !page.controller.passwordHidden
                }
                FieldError {
                    Layout.fillWidth: true
                    text: page.controller.passwordError
                }
                PasswordField {
                    objectName: "confirmPassword"
                    Layout.fillWidth: true
                    filled: true
                    radius: 15
                    showLock: false
                    placeholderTextColor: AppTheme.current.hintColor
                    placeholderText: Tr.t("confirm_password")
                    horizontalAlignment: TextInput.AlignRight
                    hidden: page.controller.confirmationHidden
                    text: page.controller.confirmPassword
                    onTextEdited: page.controller.confirmPassword = text
                    onToggleRequested: page.controller.confirmationHidden = !page.controller.confirmationHidden
                }
                FieldError {
                    Layout.fillWidth: true
                    text: page.controller.confirmationError !== "" ? Tr.t(page.controller.confirmationError) : ""
                }
                AppButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    kind: AppButton.Mint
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
        AppButton { text: Tr.t("back"); onClicked: page.controller.goBack() }
        AppButton { objectName: "retryButton"; text: Tr.t("retry"); onClicked: page.controller.backToForm() }
    }
}
