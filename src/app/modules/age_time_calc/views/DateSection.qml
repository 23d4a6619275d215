import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A titled card with the day, month and year boxes of one date, in the calendar the page
// shows ("from" or "to" picks the controller's fields).
StyledCard {
    id: section
    required property AgeTimeCalcController controller
    required property string which
    property string title: ""
    readonly property bool gregorian: controller.isGregorian
    readonly property string calendar: gregorian ? "Gregorian" : "Hijri"

    Label {
        text: section.title
        font.bold: true
        font.pixelSize: 17
    }
    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 24
        NumberBox {
            controller: section.controller
            field: section.which + "Day" + section.calendar
            label: Tr.t("day")
            minimum: 1
            maximum: section.gregorian ? 31 : 30
        }
        NumberBox {
            controller: section.controller
            field: section.which + "Month" + section.calendar
            label: Tr.t("month")
            minimum: 1
            maximum: 12
        }
        NumberBox {
            controller: section.controller
            field: section.which + "Year" + section.calendar
            label: Tr.t("year")
            minimum: section.gregorian ? 1900 : 1300
            maximum: section.gregorian ? 2100 : 1500
        }
    }
}
