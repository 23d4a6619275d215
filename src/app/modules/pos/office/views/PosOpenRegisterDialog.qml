import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Opening the cash register: the opening amount. A refused open leaves the dialog with the
// amount typed; a successful one closes every dialog.
AppDialog {
    id: dialog
    objectName: "openRegisterDialog"
    property int dialogId: 0
    property DialogHost host: null
    property PosOpenRegisterForm form: null

    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    modal: true
    title: Tr.t("open_cash_register")

    contentItem: ColumnLayout {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        AppTextField {
            filled: true
            objectName: "openingAmountField"
            Layout.fillWidth: true
            leadingIcon: "account_balance_wallet"
            placeholderText: Tr.t("opening_balance") + " (0.00)"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: dialog.form ? dialog.form.amountText : ""
            onTextEdited: if (dialog.form) dialog.form.amountText = text
            // Enter opens the register, as the open button does.
            onAccepted: if (dialog.form) dialog.form.submit()
            focus: true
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
            objectName: "openButton"
            text: Tr.t("open")
            onClicked: if (dialog.form) dialog.form.submit()
        }
    }
}
