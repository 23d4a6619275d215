pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One row of a report table: texts in columns sharing the width by `shares`; numeric columns
// stand at the end of their cell, `centred` ones in its middle. A heading row is bold on the card colour. `colours` names a
// theme role per cell ("primary", "lossText", "accentRed"; empty: the body text colour);
// `grounds` a theme role for a cell's background.
Rectangle {
    id: row
    property list<string> cells: []
    property list<real> shares: []
    property list<bool> numeric: []
    property list<bool> centred: []
    property list<string> colours: []
    property list<string> grounds: []
    property bool heading: false
    property bool boldLast: false
    Layout.fillWidth: true
    implicitHeight: 40
    color: heading ? AppTheme.current.cardColor : "transparent"
    border.color: AppTheme.current.dividerColor
    border.width: heading ? 1 : 0

    function role(name: string): color {
        switch (name) {
        case "primary": return AppTheme.current.primaryColor
        case "lossText": return AppTheme.current.lossText
        case "accentRed": return AppTheme.current.accentRed
        case "ageingLow": return AppTheme.current.ageingLow
        case "ageingMid": return AppTheme.current.ageingMid
        case "ageingHigh": return AppTheme.current.ageingHigh
        case "ageingOldest": return AppTheme.current.ageingOldest
        case "gainText": return AppTheme.current.gainText
        default: return AppTheme.current.bodyTextColor
        }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        spacing: 4
        Repeater {
            model: row.cells.length
            delegate: Rectangle {
                id: cell
                objectName: "reportCell"
                required property int index
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredWidth: row.shares[index] ?? 1
                color: (row.grounds[index] ?? "") === "" ? "transparent" : row.role(row.grounds[index])
                Label {
                    anchors.fill: parent
                    anchors.margins: 4
                    verticalAlignment: Text.AlignVCenter
                    horizontalAlignment: (row.numeric[cell.index] ?? false) ? Text.AlignRight
                                         : (row.centred[cell.index] ?? false) ? Text.AlignHCenter : Text.AlignLeft
                    text: row.cells[cell.index]
                    elide: Text.ElideRight
                    font.bold: row.heading || (row.boldLast && cell.index === row.cells.length - 1)
                    color: row.role(row.colours[cell.index] ?? "")
                }
            }
        }
    }
}
