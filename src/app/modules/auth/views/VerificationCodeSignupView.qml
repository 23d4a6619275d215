import QtQuick
import Qalvorin
import Qalvorin.Core

// The code that activates a newly registered account.
CodeEntryScreen {
    objectName: "VerificationCodeSignupView"
    controller: Di.findByName("VerificationCodeSignupControllerImp")
    onCodeEntered: code => controller.checkVerificationCode(code)
    onResend: controller.resendCode()
}
