import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One line of the shift report: the label at the start, the value at the end.
RowLayout {
    id: row
    property string label: ""
    property string value: ""
    property bool bold: false
    property color tint: AppTheme.current.bodyTextColor
    property int size: 14
    Layout.fillWidth: true
    Label { Layout.fillWidth: true; text: row.label; font.pixelSize: row.size; wrapMode: Text.Wrap }
    Label { text: row.value; font.bold: row.bold; color: row.tint; font.pixelSize: row.size }
}
