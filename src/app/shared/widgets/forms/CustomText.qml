import QtQuick
import Qalvorin

// A plain text: size, colour, alignment and the number of lines it is cut after.
Text {
    property real size: 14
    property int lines: 1
    color: AppTheme.current.bodyTextColor
    font.pixelSize: size
    lineHeight: 1.0
    maximumLineCount: lines
    elide: Text.ElideRight
    wrapMode: Text.Wrap
}
