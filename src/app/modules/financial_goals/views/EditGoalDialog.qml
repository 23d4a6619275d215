import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Editing a goal's target and end date. "حفظ التعديلات" reports {target, endDate} once the
// goal has accepted them (else it has warned and the dialog stays); a tap outside does not
// close it.
AppDialog {
    id: dialog
    objectName: "editGoalDialog"
    property int dialogId: 0
    property DialogHost host: null
    property FinancialGoalDetailViewState goal: null
    property string target: ""
    property string endDate: ""

    anchors.centerIn: parent
    width: Math.min(420, (parent ? parent.width : 420) - 48)
    modal: true
    closePolicy: Popup.NoAutoClose
    title: "تعديل الهدف المالي"

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        Label { text: "المبلغ المستهدف"; font.bold: true }
        AppTextField {
            id: targetField
            objectName: "editTargetField"
            Layout.fillWidth: true
            leadingIcon: "payments"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: dialog.target
        }
        Label { text: "تاريخ النهاية (yyyy-mm-dd)"; font.bold: true }
        AppTextField {
            id: endDateField
            objectName: "editEndDateField"
            Layout.fillWidth: true
            leadingIcon: "event"
            text: dialog.endDate
        }
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "editCancel"
            kind: AppButton.Text
            text: "إلغاء"
            onClicked: dialog.close()
        }
        AppButton {
            objectName: "editSave"
            text: "حفظ التعديلات"
            font.pixelSize: 15
            onClicked: {
                if (!dialog.goal || !dialog.goal.checkEdit(targetField.text, endDateField.text))
                    return
                if (dialog.host)
                    dialog.host.reportResult(dialog.dialogId, { target: targetField.text, endDate: endDateField.text })
            }
        }
    }
}
