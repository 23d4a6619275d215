import QtQuick
import QtQuick.Controls
import Qalvorin

// Registration of a new account.
AppBackground {
    id: page
    objectName: "SignupView"
    required property SignupControllerImp controller
    readonly property int status: controller.status
    readonly property var errors: controller.errors
    // Every field but the phone is laid out in the reading direction of the language.
    readonly property bool arabic: Tr.language === "ar"

    function error(name) { return errors[name] ? Tr.t(errors[name]) : "" }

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
                    text: Tr.t("Create New Account")
                    font.pixelSize: 26
                    font.bold: true
                    color: AppTheme.current.onBrand
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Tr.t("fill_info")
                    color: AppTheme.current.onBrand
                    opacity: 0.7
                }
                AuthTextField {
                    objectName: "signup_firstName"
                    LayoutMirroring.enabled: page.arabic
                    label: Tr.t("first_name")
                    text: page.controller.firstName
                    errorText: page.error("firstName")
                    onEdited: text => page.controller.firstName = text
                }
                AuthTextField {
                    objectName: "signup_lastName"
                    LayoutMirroring.enabled: page.arabic
                    label: Tr.t("last_name")
                    text: page.controller.lastName
                    errorText: page.error("lastName")
                    onEdited: text => page.controller.lastName = text
                }
                AuthTextField {
                    objectName: "signup_username"
                    LayoutMirroring.enabled: page.arabic
                    label: Tr.t("username")
                    text: page.controller.username
                    errorText: page.error("username")
                    onEdited: text => page.controller.username = text
                }
                AuthTextField {
                    objectName: "signup_email"
                    LayoutMirroring.enabled: page.arabic
                    label: Tr.t("email")
                    text: page.controller.email
                    errorText: page.error("email")
                    inputMethodHints: Qt.ImhEmailCharactersOnly
                    onEdited: text => page.controller.email = text
                }
                CountryPhoneField {
                    objectName: "signupPhone"
                    width: parent.width
                    countries: page.controller.countries
                    countryCode: page.controller.countryCode
                    text: page.controller.contactNumber
                    label: Tr.t("phone_number")
                    errorText: page.error("contactNumber")
                    overGradient: true
                    onCountryChosen: code => page.controller.countryCode = code
                    onEdited: text => page.controller.contactNumber = text
                }
                ComboBox {
                    objectName: "signupUserType"
                    width: parent.width
                    LayoutMirroring.enabled: page.arabic
                    textRole: "text"
                    valueRole: "value"
                    model: [
                        { value: "user", text: Tr.t("regular_user") },
                        { value: "user_customer", text: Tr.t("customer_user") }
                    ]
                    Component.onCompleted: currentIndex = indexOfValue(page.controller.userType)
                    onActivated: page.controller.userType = currentValue
                    background: Rectangle { radius: 12; color: AppTheme.current.inputFill }
                }
                PasswordField {
                    objectName: "signupPassword"
                    width: parent.width
                    LayoutMirroring.enabled: page.arabic
                    filled: true
                    showLock: false
                    placeholderText: Tr.t("password")
                    hidden: page.controller.passwordHidden
                    text: page.controller.password
                    onTextEdited: page.controller.password = text
                    onToggleRequested: page.controller.passwordHidden = !page.controller.passwordHidden
                }
                FieldError {
                    width: parent.width
                    overGradient: true
                    text: page.error("password")
                }
                PasswordField {
                    objectName: "signupConfirmation"
                    width: parent.width
                    LayoutMirroring.enabled: page.arabic
                    filled: true
                    showLock: false
                    placeholderText: Tr.t("confirm_password")
                    hidden: page.controller.confirmationHidden
                    text: page.controller.confirmpassword
                    onTextEdited: page.controller.confirmpassword = text
                    onToggleRequested: page.controller.confirmationHidden = !page.controller.confirmationHidden
                }
                FieldError {
                    width: parent.width
                    overGradient: true
                    text: page.error("confirmpassword")
                }
                AppButton {
                    objectName: "createAccountButton"
                    width: parent.width
                    kind: AppButton.Brand
                    text: Tr.t("create_account_button")
                    onClicked: page.controller.signup()
                }
            }
        }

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
