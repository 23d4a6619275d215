import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The name of the attachment about to be saved: "حفظ" reports the name when it is not empty
// (an empty one keeps the dialog open); "إلغاء" or a tap outside closes it with nothing.
AppDialog {
    id: dialog
    objectName: "saveAttachmentDialog"
    property int dialogId: 0
    property DialogHost host: null
    property string text: ""

    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    modal: true
    title: "حفظ المرفق"

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        Label { text: "اسم الملف"; font.bold: true }
        AppTextField {
            id: nameField
            objectName: "attachmentNameField"
            Layout.fillWidth: true
            leadingIcon: "description"
            text: dialog.text
            onAccepted: dialog.save()
        }
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "attachmentNameCancel"
            kind: AppButton.Text
            text: "إلغاء"
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "attachmentNameSave"
            text: "حفظ"
            onClicked: dialog.save()
        }
    }

    function save() {
        if (nameField.text === "" || !dialog.host)
            return
        dialog.host.reportResult(dialog.dialogId, nameField.text)
    }
}
