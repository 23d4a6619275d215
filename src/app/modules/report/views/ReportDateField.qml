import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A date of the report's period: the label, the date in the locale's short form and a calendar
// icon; a tap opens a picker between 1 January 2000 and 1 January 2101.
ColumnLayout {
    id: field
    property string label: ""
    property date date: new Date()
    signal picked(date value)

    Label { text: field.label; color: AppTheme.current.hintColor }
    Button {
        objectName: "dateButton"
        Layout.fillWidth: true
        flat: true
        onClicked: picker.open()
        contentItem: RowLayout {
            AppIcon { name: "calendar_today"; size: 20 }
            Label {
                Layout.fillWidth: true
                text: field.date.toLocaleDateString(Qt.locale(Tr.locale), Locale.ShortFormat)
                color: AppTheme.current.bodyTextColor
            }
        }
        background: Rectangle {
            radius: 10
            color: AppTheme.current.inputFill
            border.color: AppTheme.current.dividerColor
        }
    }
    AppDialog {
        id: picker
        modal: true
        anchors.centerIn: Overlay.overlay
        standardButtons: Dialog.Ok | Dialog.Cancel
        onAboutToShow: {
            year.value = field.date.getFullYear()
            month.value = field.date.getMonth() + 1
            day.value = field.date.getDate()
        }
        onAccepted: field.picked(new Date(year.value, month.value - 1, day.value))
        RowLayout {
            DatePartSpinBox { id: day; objectName: "daySpin"; from: 1; to: 31 }
            DatePartSpinBox { id: month; objectName: "monthSpin"; from: 1; to: 12 }
            DatePartSpinBox { id: year; objectName: "yearSpin"; from: 2000; to: 2100 }
        }
    }
}
