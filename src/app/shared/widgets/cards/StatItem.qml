import QtQuick
import QtQuick.Controls
import Qalvorin

// A statistic of the quick-statistics panel: icon, value and label, centred.
Column {
    id: item
    property string label: ""
    property string value: ""
    property string iconName: ""
    property color color: AppTheme.current.primaryColor

    spacing: 4
    AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: item.iconName; size: 28; color: item.color }
    Label {
        width: item.width
        horizontalAlignment: Text.AlignHCenter
        text: item.value
        color: item.color
        font.bold: true
        font.pixelSize: 16
        elide: Text.ElideRight
    }
    Label {
        width: item.width
        horizontalAlignment: Text.AlignHCenter
        text: item.label
        opacity: 0.7
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
