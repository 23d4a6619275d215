import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// Customer sign-in: the mobile number, to which a one-time code is sent.
Page {
    id: page
    objectName: "CustomerLoginView"
    required property CustomerAuthController controller
    readonly property bool sending: controller && controller.sendStatus === StatusRequest.loading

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

            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "\u{1F5A9}"
                font.pixelSize: 60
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
                countries: page.controller ? page.controller.countries : []
                countryCode: page.controller ? page.controller.selectedCountryCode : "SA"
                text: page.controller ? page.controller.phone : ""
                label: Tr.t("phone")
                hint: page.controller ? page.controller.phoneHint : ""
                errorText: page.controller && page.controller.phoneError !== "" ? Tr.t(page.controller.phoneError) : ""
                fill: AppTheme.current.cardColor
                onCountryChosen: code => page.controller.selectedCountryCode = code
                onEdited: text => { page.controller.phone = text; page.controller.validatePhone() }
                onSubmitted: page.send()
            }
            Button {
                objectName: "sendCodeButton"
                Layout.fillWidth: true
                Layout.preferredHeight: 55
                highlighted: true
                enabled: !page.sending
                text: page.sending ? "" : Tr.t("Login")
                font.pixelSize: 18
                font.bold: true
                onClicked: page.send()
                BusyIndicator { anchors.centerIn: parent; width: 24; height: 24; running: page.sending; visible: running }
            }
            RowLayout {
                Layout.fillWidth: true
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                Label { text: Tr.t("or") }
                Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
            }
            Button {
                objectName: "employeeLoginButton"
                Layout.alignment: Qt.AlignHCenter
                flat: true
                text: Tr.t("login_as_employee")
                font.pixelSize: 16
                font.weight: Font.DemiBold
                Material.foreground: AppTheme.current.primaryColor
                onClicked: page.controller.loginAsEmployee()
            }
        }
    }
}
