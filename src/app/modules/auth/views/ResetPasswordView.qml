import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The first step of password recovery: the telephone number of the account.
Page {
    id: page
    objectName: "ResetPasswordView"
    required property ResetPasswordControllerImp controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.controller.status === StatusRequest.loading
        running: visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: page.controller.status !== StatusRequest.loading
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
            CustomText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                size: 26
                color: AppTheme.current.bodyTextColor
                // No table holds this title; it shows as written.
                text: "Reset Password"
            }
            CustomText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                size: 13
                color: AppTheme.current.hintColor
                text: Tr.t("Enter your phone number and email address")
            }
            AppTextField {
                objectName: "resetPhone"
                Layout.fillWidth: true
                filled: true
                radius: 15
                placeholderTextColor: AppTheme.current.hintColor
                placeholderText: Tr.t("phone")
                horizontalAlignment: TextInput.AlignRight
                text: page.controller.phone
                onTextEdited: page.controller.phone = text
            }
            FieldError {
                Layout.fillWidth: true
                text: page.controller.phoneError
            }
            AppButton {
                objectName: "nextButton"
                Layout.fillWidth: true
                kind: AppButton.Mint
                text: Tr.t("next")
                onClicked: page.controller.resetPassword()
            }
        }
    }
}
