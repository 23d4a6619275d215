import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A line of a statement: its label filling the line and its amount at the line's end, in a
// theme role's colour ("gainText", "lossText", "accentRed", "primary"; empty: body text).
RowLayout {
    id: line
    property string label: ""
    property string amount: ""
    property bool bold: false
    property bool amountBold: true
    property real size: 14
    property string colour: ""
    Layout.fillWidth: true

    function role(name: string): color {
        switch (name) {
        case "gainText": return AppTheme.current.gainText
        case "lossText": return AppTheme.current.lossText
        case "accentRed": return AppTheme.current.accentRed
        case "primary": return AppTheme.current.primaryColor
        default: return AppTheme.current.bodyTextColor
        }
    }

    Label {
        Layout.fillWidth: true
        text: line.label
        horizontalAlignment: Text.AlignLeft
        wrapMode: Text.WordWrap
        font.bold: line.bold
        font.pixelSize: line.size
        color: AppTheme.current.bodyTextColor
    }
    Label {
        objectName: "statementAmount"
        text: line.amount
        font.bold: line.amountBold || line.bold
        font.pixelSize: line.size
        color: line.role(line.colour)
    }
}
