import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A profile detail: an indigo icon, the label above the value. An empty value reads "غير محدد";
// a phone number is laid out left to right in both languages.
RowLayout {
    id: row
    property string iconName: ""
    property string label: ""
    property string value: ""
    property bool isPhone: false

    Layout.fillWidth: true
    spacing: 12
    AppIcon { name: row.iconName; color: AppTheme.current.brandIndigo }
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 2
        Label { text: row.label; font.pixelSize: 12; color: AppTheme.current.hintColor }
        Label {
            objectName: "infoValue"
            Layout.fillWidth: true
            text: row.value !== "" ? row.value : "غير محدد"
            font.bold: true
            font.pixelSize: 16
            color: AppTheme.current.onSurface
            horizontalAlignment: row.isPhone ? Text.AlignLeft : Text.AlignRight
            LayoutMirroring.enabled: false
            textFormat: Text.PlainText
        }
    }
}
