import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A profile detail: an icon in the primary colour, the label above the value. An empty value reads "غير محدد";
// a phone number is laid out left to right in both languages.
RowLayout {
    id: row
    property string iconName: ""
    property string label: ""
    property string value: ""
    property bool isPhone: false

    Layout.fillWidth: true
    spacing: 12
    AppIcon { name: row.iconName; color: AppTheme.current.primaryColor }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label { text: row.label; font.pixelSize: 12; color: AppTheme.current.hintColor }
        Label {
            objectName: "infoValue"
            Layout.fillWidth: true
            font.bold: true
            font.pixelSize: 16
            color: AppTheme.current.onSurface
            // Start-aligned like its label; a phone number reads left to right.
            horizontalAlignment: Text.AlignLeft
            text: row.value !== "" ? (row.isPhone ? "\u200E" + row.value : row.value) : "غير محدد"
            textFormat: Text.PlainText
        }
    }
}
