import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Closing the shift: the counted cash and network amounts, prefilled with what is expected,
// and a note. While the close is on its way the dialog says so and takes no press; it goes once
// the answer is in. A typo keeps it open.
AppDialog {
    id: dialog
    objectName: "closeRegisterDialog"
    property int dialogId: 0
    property DialogHost host: null
    property PosCloseRegisterForm form: null

    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    modal: true
    readonly property bool sending: form !== null && form.sending
    closePolicy: sending ? Popup.NoAutoClose : Popup.CloseOnEscape
    title: Tr.t("confirm_close_register")

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Label { text: Tr.t("closing_balance"); color: AppTheme.current.hintColor }
        AppTextField {
            filled: true
            objectName: "cashField"
            Layout.fillWidth: true
            leadingIcon: "account_balance_wallet"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: dialog.form ? dialog.form.cashText : ""
            onTextEdited: if (dialog.form) dialog.form.cashText = text
        }
        Label { text: Tr.t("closing_network_balance"); color: AppTheme.current.hintColor }
        AppTextField {
            filled: true
            objectName: "networkField"
            Layout.fillWidth: true
            leadingIcon: "credit_card"
            placeholderText: "0.00"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: dialog.form ? dialog.form.networkText : ""
            onTextEdited: if (dialog.form) dialog.form.networkText = text
        }
        Label { text: Tr.t("closing_note"); color: AppTheme.current.hintColor }
        AppTextField {
            filled: true
            objectName: "noteField"
            Layout.fillWidth: true
            leadingIcon: "note"
            text: dialog.form ? dialog.form.noteText : ""
            onTextEdited: if (dialog.form) dialog.form.noteText = text
        }
        RowLayout {
            objectName: "closingProgress"
            visible: dialog.sending
            Layout.fillWidth: true
            spacing: 8
            BusyIndicator {
                running: dialog.sending
                implicitWidth: 28
                implicitHeight: 28
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t("closing_shift_on_its_way")
                wrapMode: Text.WordWrap
            }
        }
    }

    // The buttons keep to the edges of the fields above them.
    footer: DialogButtonBox {
        leftPadding: dialog.leftPadding
        rightPadding: dialog.rightPadding
        AppButton {
            objectName: "cancelButton"
            kind: AppButton.Text
            enabled: !dialog.sending
            text: Tr.t("cancel")
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "closeShiftButton"
            kind: AppButton.Danger
            enabled: !dialog.sending
            busy: dialog.sending
            text: Tr.t("close_shift")
            onClicked: if (dialog.form) dialog.form.submit()
        }
    }
}
