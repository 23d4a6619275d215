import QtQuick
import QtQuick.Controls
import Qalvorin

// The awaited date picker (pickDate): the month calendar between `first` and `last`, opening
// on `initial`, all three "yyyy-MM-dd". OK reports the selected day to the host; Cancel or a
// tap outside closes it without an answer.
DatePickerDialog {
    id: page
    objectName: "datePickerPage"
    property int dialogId: 0
    property DialogHost host: null
    property string first: "2000-01-01"
    property string last: "2100-01-01"
    property string initial: ""

    minimumDate: first
    maximumDate: last
    title: Tr.t("select_date")
    width: 320
    standardButtons: Dialog.NoButton

    Component.onCompleted: {
        const opening = /^\d{4}-\d{2}-\d{2}$/.test(initial) ? initial : first
        selected = opening
        shownYear = parseInt(opening.substring(0, 4))
        shownMonth = parseInt(opening.substring(5, 7)) - 1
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
            enabled: page.selected !== ""
            // The answer first: the host closes the dialog when it has it.
            onClicked: page.host.reportResult(page.dialogId, page.selected)
        }
    }
}
