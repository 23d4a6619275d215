pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A month calendar in a dialog: the month and year between previous and next arrows, the
// weekday names, the days. `openAt` shows the month of the given day with it selected; a
// tap selects a day between `minimumDate` and `maximumDate`, OK emits picked with it and
// Cancel changes nothing. Days travel as "yyyy-MM-dd" texts, so no time zone moves them.
AppDialog {
    id: picker
    objectName: "datePicker"
    property string minimumDate: "2000-01-01"
    property string maximumDate: "2100-01-01"
    property string selected: ""
    property int shownYear: 2000
    property int shownMonth: 0          // 0 = January, as the calendar controls count
    signal picked(string isoDate)

    function pad(value: int): string { return value < 10 ? "0" + value : String(value) }
    function iso(year: int, month: int, day: int): string { return year + "-" + pad(month + 1) + "-" + pad(day) }
    function inRange(isoDate: string): bool { return isoDate >= minimumDate && isoDate <= maximumDate }

    // Opens on the day given as "yyyy-MM-dd" (today when empty or unreadable).
    function openAt(isoDate: string) {
        const parts = /^(\d{4})-(\d{2})-(\d{2})$/.exec(isoDate)
        const today = new Date()
        selected = parts ? isoDate : iso(today.getFullYear(), today.getMonth(), today.getDate())
        shownYear = parseInt(selected.substring(0, 4))
        shownMonth = parseInt(selected.substring(5, 7)) - 1
        open()
    }
    function step(months: int) {
        const total = shownYear * 12 + shownMonth + months
        const first = iso(Math.floor(total / 12), total % 12, 1)
        if (first.substring(0, 7) < minimumDate.substring(0, 7) || first.substring(0, 7) > maximumDate.substring(0, 7))
            return
        shownYear = Math.floor(total / 12)
        shownMonth = total % 12
    }

    anchors.centerIn: Overlay.overlay
    modal: true
    padding: 12
    onAccepted: if (selected !== "") picked(selected)

    // The buttons in the user's language (the standard ones would read OK and CANCEL in English).
    footer: DialogButtonBox {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        AppButton {
            objectName: "cancelButton"
            kind: AppButton.Text
            text: Tr.t("cancel")
            onClicked: picker.reject()
        }
        AppButton {
            objectName: "okButton"
            kind: AppButton.Text
            text: Tr.t("OK")
            onClicked: picker.accept()
        }
    }

    // A popup lives outside the window's items: it takes the reading direction itself.
    ColumnLayout {
        anchors.fill: parent
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        spacing: 8
        RowLayout {
            Layout.fillWidth: true
            // Each arrow points the way it goes, out toward its own side: the earlier month
            // lies at the start of the reading direction (the right in Arabic).
            IconButton {
                objectName: "previousMonth"
                iconName: Tr.rightToLeft ? "chevron_right" : "chevron_left"
                onClicked: picker.step(-1)
            }
            Label {
                objectName: "monthTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                font.bold: true
                text: grid.locale.standaloneMonthName(picker.shownMonth) + " " + picker.shownYear
            }
            IconButton {
                objectName: "nextMonth"
                iconName: Tr.rightToLeft ? "chevron_left" : "chevron_right"
                onClicked: picker.step(1)
            }
        }
        // The weekday names, then six weeks of days; days of the neighbouring months are blank.
        Grid {
            id: grid
            objectName: "monthGrid"
            readonly property var locale: Qt.locale(Tr.locale)
            // The column of the month's first day, counted from the locale's first weekday.
            readonly property int lead: (new Date(picker.shownYear, picker.shownMonth, 1).getDay() - locale.firstDayOfWeek % 7 + 7) % 7
            readonly property int length: new Date(picker.shownYear, picker.shownMonth + 1, 0).getDate()
            Layout.alignment: Qt.AlignHCenter
            columns: 7
            spacing: 2
            Repeater {
                model: 7
                delegate: Label {
                    required property int index
                    objectName: "weekday" + index
                    width: 40
                    horizontalAlignment: Text.AlignHCenter
                    // The short name, or the one-letter name where the short one is a whole word
                    // (Arabic: "الأربعاء" would run into its neighbours).
                    readonly property int weekday: (grid.locale.firstDayOfWeek + index) % 7
                    readonly property string shortName: grid.locale.dayName(weekday, Locale.ShortFormat)
                    text: shortName.length > 3 ? grid.locale.dayName(weekday, Locale.NarrowFormat) : shortName
                    color: AppTheme.current.hintColor
                    font.pixelSize: 12
                }
            }
            Repeater {
                model: 42
                delegate: Label {
                    id: dayCell
                    required property int index
                    readonly property int day: index - grid.lead + 1
                    readonly property bool inMonth: day >= 1 && day <= grid.length
                    readonly property string isoDate: inMonth ? picker.iso(picker.shownYear, picker.shownMonth, day) : ""
                    readonly property bool chosen: inMonth && isoDate === picker.selected
                    readonly property bool usable: inMonth && picker.inRange(isoDate)
                    objectName: inMonth ? "day" + day : ""
                    width: 40
                    height: 36
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: inMonth ? day : ""
                    opacity: usable ? 1 : 0.35
                    color: chosen ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
                    background: Rectangle {
                        radius: height / 2
                        color: dayCell.chosen ? AppTheme.current.primaryColor : "transparent"
                    }
                    TapHandler {
                        enabled: dayCell.usable
                        onTapped: picker.selected = dayCell.isoDate
                    }
                }
            }
        }
    }
}
