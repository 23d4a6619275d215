import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A row of the reminder form that opens a picker: its icon, the label with the chosen value
// beneath it, and an edit mark.
ItemDelegate {
    id: row
    property string label: ""
    property string value: ""
    property string iconName: ""

    Layout.fillWidth: true
    padding: 12
    background: Rectangle {
        radius: 12
        color: AppTheme.current.inputFill
        border.width: 1
        border.color: AppTheme.current.dividerColor
    }
    contentItem: RowLayout {
        spacing: 12
        AppIcon {
            name: row.iconName
            color: AppTheme.current.primaryColor
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.label
                color: AppTheme.current.hintColor
                font.pixelSize: 13
            }
            Label {
                objectName: "pickerValue"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft // at the reading edge, digits included
                text: row.value
                font.pixelSize: 16
                font.bold: true
            }
        }
        AppIcon {
            name: "edit"
            size: 20
            color: AppTheme.current.hintColor
        }
    }
}
