import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Closing the shift: the counted cash and network amounts, prefilled with what is expected,
// and a note. The dialog closes before the register is closed; a typo keeps it open.
AppDialog {
    id: dialog
    objectName: "closeRegisterDialog"
    property int dialogId: 0
    property DialogHost host: null
    property PosCloseRegisterForm form: null

    anchors.centerIn: parent
    width: Math.min(440, (parent ? parent.width : 440) - 48)
    modal: true
    closePolicy: Popup.CloseOnEscape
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
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "cancelButton"
            kind: AppButton.Text
            text: Tr.t("cancel")
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "closeShiftButton"
            kind: AppButton.Danger
            text: Tr.t("close_shift")
            onClicked: if (dialog.form) dialog.form.submit()
        }
    }
}
