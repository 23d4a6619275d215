import QtQuick
import QtQuick.Controls
import Qalvorin

// A small badge: the text (a translation key) in the colour of its tone, on that colour
// faded, with a border of it. Tones: green, red, orange, blue, purple, darkRed, grey.
Item {
    id: chip
    property string text: ""
    property string tone: "grey"
    property int fontSize: 10
    property real radius: 4
    readonly property color toneColor: {
        switch (tone) {
        case "green": return AppTheme.current.success
        case "red": return AppTheme.current.error
        case "orange": return AppTheme.current.accentOrange
        case "blue": return AppTheme.current.accentBlue
        case "purple": return AppTheme.current.accentPurpleText
        case "darkRed": return AppTheme.current.lossText
        default: return AppTheme.current.accentGrey
        }
    }
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 6

    Wash {
        radius: chip.radius
        color: chip.toneColor
    }
    Rectangle {
        anchors.fill: parent
        radius: chip.radius
        color: "transparent"
        border.color: chip.toneColor
        opacity: 0.5
    }
    Label {
        id: label
        anchors.centerIn: parent
        text: Tr.word(chip.text)
        color: chip.toneColor
        font.bold: true
        font.pixelSize: chip.fontSize
    }
}
