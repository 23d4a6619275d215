import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One entry of the contact filter sheet: an icon and a title; a tap chooses its filter type.
ItemDelegate {
    id: entry
    property string type
    property string title
    property string iconName
    property color iconColor: AppTheme.current.bodyTextColor
    signal chosen(string type)

    Layout.fillWidth: true
    contentItem: RowLayout {
        spacing: 16
        AppIcon { name: entry.iconName; color: entry.iconColor }
        Label {
            Layout.fillWidth: true
            text: Tr.t(entry.title)
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
        }
    }
    onClicked: chosen(type)
}
