import QtQuick
import Qalvorin

// The code that activates a newly registered account.
CodeEntryScreen {
    id: view
    objectName: "VerificationCodeSignupView"
    required property VerificationCodeSignupControllerImp controller
    checking: controller.status === StatusRequest.loading
    countdown: controller.countdown
    onCodeEntered: code => controller.checkVerificationCode(code)
    onResend: controller.resendCode()
    onBack: controller.goBack()

    Connections {
        target: view.controller
        function onCodeChecked() { view.clearCode() }
    }
}
