import QtQuick
import Qalvorin

// The password-reset code sent for the account's e-mail address.
CodeEntryScreen {
    id: view
    objectName: "VerificationCodeView"
    required property VerificationCodeControllerImp controller
    checking: controller.status === StatusRequest.loading
    countdown: controller.countdown
    onCodeEntered: code => controller.verificationCodePassword(code)
    onResend: controller.resendCode()
    onBack: controller.goBack()

    Connections {
        target: view.controller
        function onCodeChecked() { view.clearCode() }
    }
}
