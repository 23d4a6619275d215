import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// Staff sign-in with a user name and password, or with the fingerprint.
Page {
    id: page
    objectName: "EmployeeLoginView"
    required property EmployeeLoginController controller
    readonly property bool loading: controller && controller.status === StatusRequest.loading

    HandlingDataView {
        anchors.fill: parent
        status: page.controller ? page.controller.status : StatusRequest.none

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
                    text: "\u{1F4DB}"
                    font.pixelSize: 60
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
                TextField {
                    id: username
                    objectName: "usernameField"
                    Layout.fillWidth: true
                    placeholderText: Tr.t("username_label")
                    leftPadding: 40
                    text: page.controller ? page.controller.username : ""
                    onTextEdited: page.controller.username = text
                    onAccepted: password.forceActiveFocus()
                    Component.onCompleted: forceActiveFocus()
                    Label { anchors.verticalCenter: parent.verticalCenter; x: 10; text: "\u{1F464}" }
                }
                TextField {
                    id: password
                    objectName: "passwordField"
                    Layout.fillWidth: true
                    placeholderText: Tr.t("password_label")
                    leftPadding: 40
                    rightPadding: 48
                    echoMode: page.controller && page.controller.passwordHidden ? TextInput.Password : TextInput.Normal
                    text: page.controller ? page.controller.password : ""
                    onTextEdited: page.controller.password = text
                    onAccepted: if (!page.loading) page.controller.login()
                    Label { anchors.verticalCenter: parent.verticalCenter; x: 10; text: "\u{1F512}" }
                    ToolButton {
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        focusPolicy: Qt.NoFocus
                        text: page.controller && page.controller.passwordHidden ? "\u{1F648}" : "\u{1F441}"
                        onClicked: page.controller.togglePasswordHidden()
                    }
                }
                Label {
                    Layout.fillWidth: true
                    visible: page.controller && page.controller.passwordError !== ""
                    text: page.controller ? page.controller.passwordError : ""
                    color: AppTheme.current.error
                    wrapMode: Text.Wrap
                }
                Button {
                    objectName: "loginButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    highlighted: true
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
                Button {
                    objectName: "fingerprintButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    flat: true
                    enabled: !page.loading
                    text: "\u{1F446} تسجيل الدخول بالبصمة"
                    onClicked: page.controller.loginWithBiometric()
                }
                RowLayout {
                    Layout.fillWidth: true
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                    Label { text: Tr.t("or_label") }
                    Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                }
                Button {
                    objectName: "customerLoginButton"
                    Layout.alignment: Qt.AlignHCenter
                    flat: true
                    text: Tr.t("login_as_customer")
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    Material.foreground: AppTheme.current.primaryColor
                    onClicked: page.controller.loginAsCustomer()
                }
                Button {
                    objectName: "startFreeButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    Material.background: "#2E7D32"
                    Material.foreground: "white"
                    text: "ابدأ مجانًا"
                    font.pixelSize: 18
                    font.bold: true
                    onClicked: page.controller.startFree()
                }
            }
        }
    }
}
