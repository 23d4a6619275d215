pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A calendar in a dialog: the month of `selectedDate`, arrows to the months around it, a tap
// picks a day between `minimumDate` and `maximumDate`. "ok" emits picked(date); "cancel"
// only closes.
Dialog {
    id: picker
    objectName: "datePickerDialog"
    property date selectedDate: new Date()
    property date minimumDate: new Date(2000, 0, 1)
    property date maximumDate: new Date(2101, 0, 1)
    property int shownYear: selectedDate.getFullYear()
    property int shownMonth: selectedDate.getMonth()
    signal picked(date value)

    anchors.centerIn: parent
    width: 340
    modal: true

    function openAt(value: date) {
        picker.selectedDate = value
        picker.shownYear = value.getFullYear()
        picker.shownMonth = value.getMonth()
        picker.open()
    }
    function step(months: int) {
        const next = new Date(picker.shownYear, picker.shownMonth + months, 1)
        picker.shownYear = next.getFullYear()
        picker.shownMonth = next.getMonth()
    }
    function within(value: date): bool {
        return value >= picker.minimumDate && value < picker.maximumDate
    }

    ColumnLayout {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        anchors.fill: parent
        RowLayout {
            Layout.fillWidth: true
            IconButton {
                objectName: "previousMonth"
                iconName: "chevron_left"
                followsReadingDirection: true
                onClicked: picker.step(-1)
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                text: (picker.shownMonth + 1).toString().padStart(2, "0") + " / " + picker.shownYear
            }
            IconButton {
                objectName: "nextMonth"
                iconName: "chevron_right"
                followsReadingDirection: true
                onClicked: picker.step(1)
            }
        }
        DayOfWeekRow {
            Layout.fillWidth: true
        }
        MonthGrid {
            id: grid
            objectName: "monthGrid"
            Layout.fillWidth: true
            year: picker.shownYear
            month: picker.shownMonth
            delegate: Label {
                id: day
                required property var model
                readonly property bool chosen: model.date.getFullYear() === picker.selectedDate.getFullYear()
                                               && model.date.getMonth() === picker.selectedDate.getMonth()
                                               && model.date.getDate() === picker.selectedDate.getDate()
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                text: model.day
                opacity: model.month === grid.month && picker.within(model.date) ? 1 : 0.3
                color: chosen ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
                background: Rectangle {
                    radius: height / 2
                    color: AppTheme.current.primaryColor
                    visible: day.chosen
                }
            }
            onClicked: value => {
                if (picker.within(value))
                    picker.selectedDate = value
            }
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
                picker.picked(picker.selectedDate)
            }
        }
    }
}
