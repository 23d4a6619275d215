import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Customer sign-in: the mobile number, to which a one-time code is sent.
Page {
    id: page
    objectName: "CustomerLoginView"
    required property CustomerAuthController controller
    readonly property bool sending: controller.sendStatus === StatusRequest.loading

    function send() {
        if (!page.sending)
            page.controller.sendOtp()
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, form.implicitHeight + 48)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: form
            width: Math.min(scroller.width - 48, 520)
            x: (scroller.width - width) / 2
            y: Math.max(24, (scroller.height - implicitHeight) / 2)
            spacing: 16

            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "smartphone"
                size: 60
                color: AppTheme.current.primaryColor
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("login_as_customer")
                font.pixelSize: 28
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Tr.t("we_will_send_otp")
                color: AppTheme.current.hintColor
            }
            CountryPhoneField {
                objectName: "customerPhone"
                Layout.fillWidth: true
                countries: page.controller.countries
                countryCode: page.controller.selectedCountryCode
                text: page.controller.phone
                label: Tr.t("phone")
                hint: page.controller.phoneHint
                errorText: page.controller.phoneError !== "" ? Tr.t(page.controller.phoneError) : ""
                fill: AppTheme.current.cardColor
                onCountryChosen: code => page.controller.selectedCountryCode = code
                onEdited: text => { page.controller.phone = text; page.controller.validatePhone() }
                onSubmitted: page.send()
            }
            AppButton {
                objectName: "sendCodeButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 55
                enabled: !page.sending
                busy: page.sending
                text: Tr.t("Login")
                onClicked: page.send()
            }
            RowLayout {
                Layout.fillWidth: true
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                Label { text: Tr.t("or") }
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
            }
            AppButton {
                objectName: "employeeLoginButton"
                Layout.alignment: Qt.AlignHCenter
                kind: AppButton.Text
                text: Tr.t("login_as_employee")
                font.weight: Font.DemiBold
                onClicked: page.controller.loginAsEmployee()
            }
        }
    }
}
