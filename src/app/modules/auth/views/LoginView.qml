import QtQuick
import QtQuick.Controls
import Qalvorin

// Phone and password sign-in.
AppBackground {
    id: page
    objectName: "LoginView"
    required property LoginControllerImp controller
    readonly property int status: controller.status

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
                    color: AppTheme.current.onBrand
                }
                CountryPhoneField {
                    objectName: "loginPhone"
                    width: parent.width
                    countries: page.controller.countries
                    countryCode: page.controller.countryCode
                    text: page.controller.phone
                    label: Tr.t("phone")
                    errorText: page.controller.phoneError
                    overGradient: true
                    onCountryChosen: code => page.controller.countryCode = code
                    onEdited: text => page.controller.phone = text
                }
                PasswordField {
                    objectName: "loginPassword"
                    width: parent.width
                    filled: true
                    showLock: false
                    placeholderText: Tr.t("password")
                    text: page.controller.password
                    hidden: page.controller.passwordHidden
                    onTextEdited: page.controller.password = text
                    onToggleRequested: page.controller.togglePasswordHidden()
                }
                FieldError {
                    width: parent.width
                    overGradient: true
                    text: page.controller.passwordError
                }
                AppButton {
                    objectName: "smartLoginButton"
                    width: parent.width
                    kind: AppButton.Brand
                    text: Tr.t("Login")
                    onClicked: page.controller.smartLogin()
                }
            }
        }

        // A failure panel leaves the way back to the form.
        AppButton {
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
