import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The six-character code sent to the customer's number.
Page {
    id: page
    objectName: "CustomerVerifyOtpView"
    required property CustomerAuthController controller
    readonly property bool checking: controller.verifyStatus === StatusRequest.loading
    readonly property bool canCheck: controller.codeComplete && !checking

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "backButton"
                onClicked: Router.back()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("verify_phone")
                font.bold: true
            }
            Item { width: 48 }
        }
    }

    Keys.onPressed: event => {
        if ((event.key === Qt.Key_Return || event.key === Qt.Key_Enter) && page.canCheck) {
            page.controller.verifyOtp()
            event.accepted = true
        }
    }

    Connections {
        target: page.controller
        function onCodeRejected() { codeBoxes.clear() }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.verifyStatus

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: Math.max(height, body.implicitHeight + 48)
            boundsBehavior: Flickable.StopAtBounds

            ColumnLayout {
                id: body
                width: Math.min(scroller.width - 48, 520)
                x: (scroller.width - width) / 2
                y: 24
                spacing: 20

                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "sms"
                    size: Math.max(32, body.width * 0.15)
                    color: AppTheme.current.primaryColor
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    fontSizeMode: Text.HorizontalFit
                    font.pixelSize: 20
                    text: Tr.t("enter_otp_sent_to")
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: page.controller.fullPhoneNumber
                    font.pixelSize: 22
                    font.bold: true
                    font.letterSpacing: 1.5
                    LayoutMirroring.enabled: false
                }
                CodeBoxes {
                    id: codeBoxes
                    objectName: "otpBoxes"
                    Layout.alignment: Qt.AlignHCenter
                    length: 6
                    boxWidth: Math.max(40, Math.min(55, (body.width - 104) / 6))
                    focusColor: AppTheme.current.primaryColor
                    borderColor: AppTheme.current.dividerColor
                    onChanged: code => page.controller.otpCode = code
                    onSubmitted: if (page.canCheck) page.controller.verifyOtp()
                    onCompleted: code => {
                        page.controller.onOtpCompleted(code)
                        if (!page.checking)
                            page.controller.verifyOtp()
                    }
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    visible: !page.controller.countdown.canResend
                    text: Tr.t("resend_in") + " " + page.controller.countdown.value + " " + Tr.t("seconds")
                    color: AppTheme.current.hintColor
                    font.pixelSize: 16
                }
                AppButton {
                    objectName: "resendButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: page.controller.countdown.canResend
                    kind: AppButton.Text
                    text: Tr.t("resend_code")
                    font.weight: Font.DemiBold
                    onClicked: page.controller.resendOtp()
                }
                AppButton {
                    objectName: "verifyButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    enabled: page.canCheck
                    busy: page.checking
                    text: Tr.t("verify")
                    onClicked: page.controller.verifyOtp()
                }
            }
        }
    }
}
