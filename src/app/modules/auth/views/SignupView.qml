import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Registration of a new account.
AppBackground {
    id: page
    objectName: "SignupView"
    required property SignupControllerImp controller
    readonly property int status: controller ? controller.status : StatusRequest.none
    readonly property var errors: controller ? controller.errors : ({})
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
                    color: "white"
                }
                Label {
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: Tr.t("fill_info")
                    color: Qt.rgba(1, 1, 1, 0.7)
                }
                Repeater {
                    model: [
                        { name: "firstName", label: "first_name" },
                        { name: "lastName", label: "last_name" },
                        { name: "username", label: "username" },
                        { name: "email", label: "email" }
                    ]
                    AuthTextField {
                        required property var modelData
                        objectName: "signup_" + modelData.name
                        LayoutMirroring.enabled: page.arabic
                        label: Tr.t(modelData.label)
                        text: page.controller ? page.controller[modelData.name] : ""
                        errorText: page.error(modelData.name)
                        inputMethodHints: modelData.name === "email" ? Qt.ImhEmailCharactersOnly : Qt.ImhNone
                        onEdited: text => page.controller[modelData.name] = text
                    }
                }
                CountryPhoneField {
                    objectName: "signupPhone"
                    width: parent.width
                    countries: page.controller ? page.controller.countries : []
                    countryCode: page.controller ? page.controller.countryCode : "SA"
                    text: page.controller ? page.controller.contactNumber : ""
                    label: Tr.t("phone_number")
                    errorText: page.error("contactNumber")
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
                    Component.onCompleted: currentIndex = indexOfValue(page.controller ? page.controller.userType : "user")
                    onActivated: page.controller.userType = currentValue
                    background: Rectangle { radius: 12; color: Qt.rgba(1, 1, 1, 0.9) }
                }
                AuthTextField {
                    objectName: "signupPassword"
                    LayoutMirroring.enabled: page.arabic
                    label: Tr.t("password")
                    echoMode: page.controller && page.controller.passwordHidden ? TextInput.Password : TextInput.Normal
                    text: page.controller ? page.controller.password : ""
                    errorText: page.error("password")
                    onEdited: text => page.controller.password = text
                    trailing: ToolButton {
                        focusPolicy: Qt.NoFocus
                        text: page.controller && page.controller.passwordHidden ? "\u{1F648}" : "\u{1F441}"
                        onClicked: page.controller.passwordHidden = !page.controller.passwordHidden
                    }
                }
                AuthTextField {
                    objectName: "signupConfirmation"
                    LayoutMirroring.enabled: page.arabic
                    label: Tr.t("confirm_password")
                    echoMode: page.controller && page.controller.confirmationHidden ? TextInput.Password : TextInput.Normal
                    text: page.controller ? page.controller.confirmpassword : ""
                    errorText: page.error("confirmpassword")
                    onEdited: text => page.controller.confirmpassword = text
                    trailing: ToolButton {
                        focusPolicy: Qt.NoFocus
                        text: page.controller && page.controller.confirmationHidden ? "\u{1F648}" : "\u{1F441}"
                        onClicked: page.controller.confirmationHidden = !page.controller.confirmationHidden
                    }
                }
                CustomButton {
                    objectName: "createAccountButton"
                    text: Tr.t("create_account_button")
                    onClicked: page.controller.signup()
                }
            }
        }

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
