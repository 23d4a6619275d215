import QtQuick
import Qalvorin
import Qalvorin.Core

// The password-reset code sent for the account's e-mail address.
CodeEntryScreen {
    objectName: "VerificationCodeView"
    controller: Di.findByName("VerificationCodeControllerImp")
    onCodeEntered: code => controller.verificationCodePassword(code)
    onResend: controller.resendCode()
}
