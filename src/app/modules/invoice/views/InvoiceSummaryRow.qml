import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A line of the financial summary: the label at the start in the hint colour, the value at the
// end; the total's value bold in the primary colour.
RowLayout {
    property string label: ""
    property string value: ""
    property bool emphasised: false
    Layout.fillWidth: true
    Label {
        Layout.fillWidth: true
        text: parent.label
        color: AppTheme.current.hintColor
        horizontalAlignment: Text.AlignLeft
    }
    Label {
        objectName: "summaryValue"
        text: parent.value
        font.bold: parent.emphasised
        font.pixelSize: parent.emphasised ? 18 : 14
        color: parent.emphasised ? AppTheme.current.primaryColor : AppTheme.current.bodyTextColor
    }
}
