import QtQuick
import Qalvorin

// An icon of the Material icon font by its ligature name ("lock", "visibility", "arrow_back"),
// in a colour of the theme. With `followsReadingDirection` it is drawn mirrored right to left
// (arrows that point the way the text reads).
Text {
    id: icon
    property string name: ""
    property real size: 24
    property bool followsReadingDirection: false

    text: name
    color: AppTheme.current.bodyTextColor
    font.family: IconFont.family
    font.pixelSize: size
    textFormat: Text.PlainText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    width: size
    height: size
    Accessible.ignored: true
    transform: Scale {
        origin.x: icon.width / 2
        xScale: icon.followsReadingDirection && Tr.rightToLeft ? -1 : 1
    }
}
