pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Maps one listed transaction to a deposit account and a payment account, with an optional
// description. It is open while the controller holds a row to map; it shows a progress ring
// while the chart of accounts loads. Its texts are fixed Arabic ones, in both languages.
AppDialog {
    id: dialog
    objectName: "mapDialog"
    required property TransactionsController controller
    readonly property bool busy: controller.mapStatus === StatusRequest.loading
    readonly property var accounts: controller.allAccounts
    readonly property var row: controller.mapRow

    function indexOf(id: var): int {
        for (let i = 0; i < accounts.length; ++i)
            if (accounts[i].id === id)
                return i
        return -1
    }

    anchors.centerIn: Overlay.overlay
    width: Math.min(460, parent ? parent.width - 32 : 460)
    modal: true
    visible: controller.mapDialogOpen
    closePolicy: busy ? Popup.NoAutoClose : Popup.CloseOnEscape | Popup.CloseOnPressOutside
    title: "ربط المعاملة #" + (row.invoiceNo ?? "")
    onClosed: controller.closeMapDialog()

    component AccountChoice: ColumnLayout {
        id: choice
        property string hint: ""
        property var current: null
        property string error: ""
        signal chosen(var id)
        Layout.fillWidth: true
        spacing: 2
        ChoiceBox {
            Layout.fillWidth: true
            model: dialog.accounts.map(account => account.name)
            chosen: dialog.indexOf(choice.current)
            hint: choice.hint
            onActivated: row => choice.chosen(dialog.accounts[row].id)
        }
        FieldError {
            Layout.fillWidth: true
            text: choice.error
        }
    }

    // A popup lives outside the window's items: it takes the reading direction itself.
    Item {
        anchors.fill: parent
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        implicitWidth: 400
        implicitHeight: dialog.accounts.length === 0 ? 120 : form.implicitHeight

        BusyIndicator {
            objectName: "accountsLoading"
            anchors.centerIn: parent
            visible: dialog.accounts.length === 0
            running: visible
        }

        ColumnLayout {
            id: form
            anchors.left: parent.left
            anchors.right: parent.right
            visible: dialog.accounts.length > 0
            spacing: 8
            AccountChoice {
                objectName: "depositBox"
                hint: "حساب الإيداع/الاستلام"
                current: dialog.controller.depositToAccountId
                error: dialog.controller.depositError
                onChosen: id => dialog.controller.selectDepositTo(id)
            }
            AccountChoice {
                objectName: "paymentBox"
                hint: "حساب الدفع/الصندوق"
                current: dialog.controller.paymentAccountId
                error: dialog.controller.paymentError
                onChosen: id => dialog.controller.selectPaymentAccount(id)
            }
            AppTextField {
                objectName: "mapDescription"
                horizontalAlignment: Text.AlignLeft
                Layout.fillWidth: true
                filled: true
                placeholderText: "وصف إضافي (اختياري)"
                text: dialog.controller.mapDescription
                onTextEdited: dialog.controller.mapDescription = text
            }
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: dialog.controller.mapNotice
            }
        }
    }

    footer: RowLayout {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        Item { Layout.fillWidth: true }
        AppButton {
            kind: AppButton.Text
            text: "إلغاء"
            enabled: !dialog.busy
            onClicked: dialog.controller.closeMapDialog()
        }
        AppButton {
            objectName: "performMap"
            Layout.rightMargin: 12
            Layout.bottomMargin: 12
            text: "تنفيذ الربط"
            busy: dialog.busy
            enabled: !dialog.busy
            onClicked: dialog.controller.performMap()
        }
    }
}
