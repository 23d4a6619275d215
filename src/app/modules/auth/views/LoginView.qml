import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Phone and password sign-in.
AppBackground {
    id: page
    objectName: "LoginView"
    required property LoginControllerImp controller
    readonly property int status: controller ? controller.status : StatusRequest.none

    Item {
        width: parent.width
        height: Math.max(card.height, page.height)

        HandlingDataView {
            anchors.fill: parent
            status: page.status

            AuthFormCard {
                id: card
                anchors.centerIn: parent
                width: parent.width - 32

                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: Tr.t("welcome")
                    font.pixelSize: 26
                    font.bold: true
                    color: "white"
                }
                CountryPhoneField {
                    objectName: "loginPhone"
                    width: parent.width
                    countries: page.controller ? page.controller.countries : []
                    countryCode: page.controller ? page.controller.countryCode : "SA"
                    text: page.controller ? page.controller.phone : ""
                    label: Tr.t("phone")
                    errorText: page.controller ? page.controller.phoneError : ""
                    onCountryChosen: code => page.controller.countryCode = code
                    onEdited: text => page.controller.phone = text
                }
                AuthTextField {
                    objectName: "loginPassword"
                    label: Tr.t("password")
                    text: page.controller ? page.controller.password : ""
                    echoMode: page.controller && page.controller.passwordHidden ? TextInput.Password : TextInput.Normal
                    errorText: page.controller ? page.controller.passwordError : ""
                    onEdited: text => page.controller.password = text
                    trailing: ToolButton {
                        focusPolicy: Qt.NoFocus
                        text: page.controller && page.controller.passwordHidden ? "\u{1F648}" : "\u{1F441}"
                        onClicked: page.controller.togglePasswordHidden()
                    }
                }
                CustomButton {
                    objectName: "smartLoginButton"
                    text: Tr.t("Login")
                    onClicked: page.controller.smartLogin()
                }
            }
        }

        // A failure panel leaves the way back to the form.
        Button {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 32
            visible: page.status === StatusRequest.failure || page.status === StatusRequest.serverfailure
                     || page.status === StatusRequest.offlinefailure || page.status === StatusRequest.error
            text: Tr.t("retry")
            onClicked: page.controller.backToForm()
        }
    }
}
