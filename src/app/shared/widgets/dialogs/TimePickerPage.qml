import QtQuick
import QtQuick.Controls
import Qalvorin

// The awaited time picker (pickTime): hour and minute wheels opening on `initial` ("HH:mm").
// OK reports "HH:mm" to the host; Cancel or a tap outside closes it without an answer.
TimePickerDialog {
    id: page
    objectName: "timePickerPage"
    property int dialogId: 0
    property DialogHost host: null
    property string initial: "00:00"

    title: Tr.t("select_time")

    function pad(value: int): string { return value < 10 ? "0" + value : String(value) }

    Component.onCompleted: {
        const parts = /^(\d{2}):(\d{2})$/.exec(initial)
        hour = parts ? Math.min(23, parseInt(parts[1], 10)) : 0
        minute = parts ? Math.min(59, parseInt(parts[2], 10)) : 0
    }

    footer: DialogButtonBox {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        AppButton {
            objectName: "cancelButton"
            kind: AppButton.Text
            text: Tr.t("cancel")
            onClicked: page.close()
        }
        AppButton {
            objectName: "okButton"
            kind: AppButton.Text
            text: Tr.t("OK")
            // The answer first: the host closes the dialog when it has it.
            onClicked: page.host.reportResult(page.dialogId, page.pad(page.hour) + ":" + page.pad(page.minute))
        }
    }
}
