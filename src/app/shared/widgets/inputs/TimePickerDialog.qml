pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Hours (0-23) and minutes on two wheels, each turned by dragging, the mouse wheel, a click on
// a row or the arrow keys. "ok" emits picked(hour, minute); "cancel" only closes.
AppDialog {
    id: picker
    objectName: "timePickerDialog"
    property int hour: 0
    property int minute: 0
    signal picked(int pickedHour, int pickedMinute)

    anchors.centerIn: parent
    width: 260
    modal: true

    function openAt(value: date) {
        picker.hour = value.getHours()
        picker.minute = value.getMinutes()
        hours.currentIndex = picker.hour
        minutes.currentIndex = picker.minute
        picker.open()
    }

    RowLayout {
        anchors.fill: parent
        // Hours before minutes whatever the reading direction.
        LayoutMirroring.enabled: false
        WheelTumbler {
            id: hours
            objectName: "hoursTumbler"
            Layout.fillWidth: true
            model: 24
            currentIndex: picker.hour
            onCurrentIndexChanged: picker.hour = currentIndex
        }
        Label { text: ":"; font.pixelSize: 20; font.bold: true }
        WheelTumbler {
            id: minutes
            objectName: "minutesTumbler"
            Layout.fillWidth: true
            model: 60
            currentIndex: picker.minute
            onCurrentIndexChanged: picker.minute = currentIndex
        }
    }

    footer: DialogButtonBox {
        AppButton {
            kind: AppButton.Text
            text: Tr.t("cancel")
            onClicked: picker.close()
        }
        AppButton {
            objectName: "okButton"
            kind: AppButton.Text
            text: Tr.t("OK")
            onClicked: {
                picker.close()
                picker.picked(picker.hour, picker.minute)
            }
        }
    }
}
