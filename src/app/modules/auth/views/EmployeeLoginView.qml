import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Staff sign-in with a user name and password, or with the fingerprint.
Page {
    id: page
    objectName: "EmployeeLoginView"
    required property EmployeeLoginController controller
    readonly property bool loading: controller.status === StatusRequest.loading

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status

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
                    name: "badge"
                    size: 60
                    color: AppTheme.current.primaryColor
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: Tr.t("employee_login_title")
                    font.pixelSize: 28
                    font.bold: true
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    // The tables hold no text for this subtitle.
                    text: Tr.language === "ar" ? "أدخل اسم المستخدم وكلمة المرور لتسجيل الدخول"
                                               : "Enter your user name and password to sign in"
                    color: AppTheme.current.hintColor
                }
                AppTextField {
                    id: username
                    objectName: "usernameField"
                    Layout.fillWidth: true
                    filled: true
                    radius: 16
                    leadingIcon: "person"
                    placeholderText: Tr.t("username_label")
                    text: page.controller.username
                    onTextEdited: page.controller.username = text
                    onAccepted: password.forceActiveFocus()
                    Component.onCompleted: forceActiveFocus()
                }
                PasswordField {
                    id: password
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    filled: true
                    radius: 16
                    placeholderText: Tr.t("password_label")
                    hidden: page.controller.passwordHidden
                    text: page.controller.password
                    onTextEdited: page.controller.password = text
                    onAccepted: if (!page.loading) page.controller.login()
                    onToggleRequested: page.controller.togglePasswordHidden()
                }
                FieldError {
                    Layout.fillWidth: true
                    text: page.controller.passwordError
                }
                AppButton {
                    objectName: "loginButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    enabled: !page.loading
                    text: Tr.t("login_button")
                    onClicked: page.controller.login()
                }
                RowLayout {
                    Layout.fillWidth: true
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                    Label { text: Tr.t("or_label") }
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                }
                AppButton {
                    objectName: "fingerprintButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    kind: AppButton.Text
                    iconName: "fingerprint"
                    enabled: !page.loading
                    text: "تسجيل الدخول بالبصمة"
                    onClicked: page.controller.loginWithBiometric()
                }
                RowLayout {
                    Layout.fillWidth: true
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                    Label { text: Tr.t("or_label") }
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                }
                AppButton {
                    objectName: "customerLoginButton"
                    Layout.alignment: Qt.AlignHCenter
                    kind: AppButton.Text
                    text: Tr.t("login_as_customer")
                    font.weight: Font.DemiBold
                    onClicked: page.controller.loginAsCustomer()
                }
                AppButton {
                    objectName: "startFreeButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    kind: AppButton.Success
                    text: "ابدأ مجانًا"
                    onClicked: page.controller.startFree()
                }
            }
        }
    }
}
