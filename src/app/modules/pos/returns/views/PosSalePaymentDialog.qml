pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A further payment on an earlier sale. It opens once the sale's details and the payment
// options have been loaded; Save stays disabled while the payment is on its way.
AppDialog {
    id: dialog
    objectName: "PosSalePaymentDialog"
    readonly property PosSalePaymentForm form: PosSalePaymentForm {
        onReadyChanged: if (ready) dialog.open()
        onCloseRequested: dialog.close()
    }
    readonly property var methods: dialog.form.methods()
    readonly property var accounts: dialog.form.accounts

    modal: true
    anchors.centerIn: Overlay.overlay
    width: 420
    title: "إضافة دفعة"

    ColumnLayout {
        anchors.fill: parent
        spacing: 10
        Label { text: "رقم الفاتورة: " + dialog.form.invoiceNo; font.bold: true }
        Label { text: "حالة السداد الحالية: " + dialog.form.paymentStatus; color: AppTheme.current.hintColor }
        BoundTextField {
            objectName: "amountField"
            Layout.fillWidth: true
            placeholderText: "المبلغ"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            field: dialog.form.amount
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { text: "نوع الدفع"; color: AppTheme.current.hintColor; font.pixelSize: 12 }
            ComboBox {
                objectName: "methodBox"
                Layout.fillWidth: true
                model: dialog.methods
                textRole: "label"
                valueRole: "value"
                currentIndex: dialog.methods.findIndex(m => m.value === dialog.form.method)
                onActivated: index => dialog.form.chooseMethod(dialog.methods[index].value)
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { text: "الحساب"; color: AppTheme.current.hintColor; font.pixelSize: 12 }
            ComboBox {
                objectName: "accountBox"
                Layout.fillWidth: true
                model: dialog.accounts
                textRole: "name"
                valueRole: "id"
                currentIndex: dialog.accounts.findIndex(a => a.id === dialog.form.accountId)
                onActivated: index => dialog.form.chooseAccount(dialog.accounts[index].id)
            }
        }
        BoundTextField {
            objectName: "noteField"
            Layout.fillWidth: true
            placeholderText: "ملاحظة"
            field: dialog.form.note
        }
        // A payment of this sale in doubt, until the user settles it; below the fields it
        // covers nothing.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: dialog.form.notice
        }
    }
    footer: DialogButtonBox {
        Button { text: Tr.t("cancel"); flat: true; onClicked: dialog.close() }
        PrimaryButton {
            objectName: "saveButton"
            text: "حفظ"
            enabled: !dialog.form.saving
            onClicked: dialog.form.submit()
        }
    }
}
