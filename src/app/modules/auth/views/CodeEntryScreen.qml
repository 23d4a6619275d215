import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The five-digit code screens of account verification and password recovery: a back arrow,
// the logo, the instruction, the code boxes (a progress ring while a check runs) and the
// resend action once the countdown has run out.
Page {
    id: screen
    // A check of the code is running.
    property bool checking: false
    required property ResendCountdown countdown
    signal codeEntered(string code)
    signal resend()
    signal back()

    // Empties the boxes (after a check).
    function clearCode() { boxes.clear() }

    background: Rectangle { color: AppTheme.current.pageBackground }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight + 32)
        boundsBehavior: Flickable.StopAtBounds

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 32, 520)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 20

            BackButton {
                objectName: "backButton"
                onClicked: screen.back()
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: 100
                verticalAlignment: Text.AlignVCenter
                text: "Qalvorin"
                font.pixelSize: 40
                font.bold: true
                color: AppTheme.current.primaryColor
            }
            CustomText {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                size: 16
                lines: 2
                color: AppTheme.current.bodyTextColor
                text: Tr.t("Enter the confirmation code sent to your email")
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                visible: screen.checking
                running: visible
            }
            CodeBoxes {
                id: boxes
                objectName: "codeBoxes"
                Layout.alignment: Qt.AlignHCenter
                visible: !screen.checking
                length: 5
                boxWidth: 48
                onCompleted: code => screen.codeEntered(code)
            }
            AppButton {
                objectName: "resendButton"
                kind: AppButton.Text
                textColor: AppTheme.current.bodyTextColor
                font.pixelSize: 14
                Layout.alignment: Qt.AlignHCenter
                text: screen.countdown.canResend
                      ? Tr.t("I didnt receive any confirmation code - resend")
                      : "إعادة الإرسال بعد (" + screen.countdown.value + ") seconds"
                onClicked: if (screen.countdown.canResend) screen.resend()
            }
        }
    }
}
