import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The six-character code sent to the customer's number.
Page {
    id: page
    objectName: "CustomerVerifyOtpView"
    required property CustomerAuthController controller
    readonly property bool checking: controller && controller.verifyStatus === StatusRequest.loading
    readonly property bool canCheck: controller && controller.codeComplete && !checking

    header: ToolBar {
        RowLayout {
            anchors.fill: parent
            ToolButton {
                objectName: "backButton"
                text: Tr.rightToLeft ? "→" : "←"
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
        status: page.controller ? page.controller.verifyStatus : StatusRequest.none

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

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "\u{1F4F2}"
                    font.pixelSize: Math.max(32, body.width * 0.15)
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
                    text: page.controller ? page.controller.fullPhoneNumber : ""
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
                    visible: page.controller && !page.controller.countdown.canResend
                    text: Tr.t("resend_in") + " " + (page.controller ? page.controller.countdown.value : "") + " " + Tr.t("seconds")
                    color: AppTheme.current.hintColor
                    font.pixelSize: 16
                }
                Button {
                    objectName: "resendButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: page.controller && page.controller.countdown.canResend
                    flat: true
                    text: Tr.t("resend_code")
                    font.pixelSize: 16
                    font.weight: Font.DemiBold
                    onClicked: page.controller.resendOtp()
                }
                Button {
                    objectName: "verifyButton"
                    Layout.fillWidth: true
                    Layout.preferredHeight: 55
                    highlighted: true
                    enabled: page.canCheck
                    text: page.checking ? "" : Tr.t("verify")
                    font.pixelSize: 18
                    font.bold: true
                    onClicked: page.controller.verifyOtp()
                }
            }
        }
    }
}
