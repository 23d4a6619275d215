pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The goal form's date picker: a bottom sheet with year, month and day wheels. The years run
// from `firstYear` for 50 years, the days 1 to 31 whatever the month; nothing checks the
// date. Each wheel opens at the selected row, and the selection follows a wheel when it comes
// to rest. "تم" reports the selection as "yyyy-MM-dd".
AppPopup {
    id: sheet
    objectName: "goalDateSheet"
    property int dialogId: 0
    property DialogHost host: null
    property int firstYear: 2026
    property int year: firstYear
    property int month: 1
    property int day: 1

    readonly property var years: Array.from({ length: 50 }, (_, i) => sheet.firstYear + i)
    readonly property var months: Array.from({ length: 12 }, (_, i) => i + 1)
    readonly property var days: Array.from({ length: 31 }, (_, i) => i + 1)
    property bool ready: false

    function twoDigits(value: int): string {
        return String(value).padStart(2, "0")
    }
    function picked(): string {
        return String(sheet.year) + "-" + twoDigits(sheet.month) + "-" + twoDigits(sheet.day)
    }

    parent: Overlay.overlay
    x: 0
    y: parent ? parent.height - height : 0
    width: parent ? parent.width : 400
    modal: true
    padding: 20
    background: Rectangle {
        color: AppTheme.current.overlaySurface
        radius: 20
    }

    Component.onCompleted: {
        yearWheel.currentIndex = Math.max(0, years.indexOf(year))
        monthWheel.currentIndex = Math.max(0, month - 1)
        dayWheel.currentIndex = Math.max(0, Math.min(30, day - 1))
        ready = true
    }

    component Wheel: Tumbler {
        id: wheel
        property int selected: 0
        property bool twoDigit: false
        signal rested(int value)
        Layout.fillWidth: true
        Layout.preferredHeight: 150
        visibleItemCount: 5
        onMovingChanged: if (!wheel.moving && sheet.ready) wheel.rested(wheel.model[wheel.currentIndex])
        onCurrentIndexChanged: if (!wheel.moving && sheet.ready) wheel.rested(wheel.model[wheel.currentIndex])
        delegate: Component {
            Label {
                id: row
                required property var modelData
                required property int index
                text: wheel.twoDigit ? sheet.twoDigits(row.modelData) : String(row.modelData)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                font.pixelSize: row.modelData === wheel.selected ? 20 : 16
                font.bold: row.modelData === wheel.selected
                opacity: 1.0 - Math.abs(row.Tumbler.displacement) / (wheel.visibleItemCount / 2)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "اختر التاريخ"
            font.pixelSize: 18
            font.bold: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Wheel {
                id: yearWheel
                objectName: "yearWheel"
                model: sheet.years
                wrap: false // the years run one way, from this year on
                selected: sheet.year
                onRested: value => sheet.year = value
            }
            Wheel {
                id: monthWheel
                objectName: "monthWheel"
                model: sheet.months
                twoDigit: true
                selected: sheet.month
                onRested: value => sheet.month = value
            }
            Wheel {
                id: dayWheel
                objectName: "dayWheel"
                model: sheet.days
                twoDigit: true
                selected: sheet.day
                onRested: value => sheet.day = value
            }
        }
        AppButton {
            objectName: "pickDone"
            Layout.fillWidth: true
            text: "تم"
            onClicked: {
                if (sheet.host)
                    sheet.host.reportResult(sheet.dialogId, sheet.picked())
                else
                    sheet.close()
            }
        }
    }
}
