import QtQuick
import QtQuick.Controls
import Qalvorin

// A figure on the balance card: icon, value in the item's colour, label.
Column {
    id: item
    property string label: ""
    property string value: ""
    property string iconName: ""
    property color color: AppTheme.current.onBrand
    readonly property color light: AppTheme.current.onBrand

    spacing: 4
    AppIcon { anchors.horizontalCenter: parent.horizontalCenter; name: item.iconName; size: 20; color: item.color }
    Label {
        width: item.width
        horizontalAlignment: Text.AlignHCenter
        text: item.value
        font.pixelSize: 14
        font.bold: true
        color: item.color
        elide: Text.ElideRight
    }
    Label {
        width: item.width
        horizontalAlignment: Text.AlignHCenter
        text: item.label
        font.pixelSize: 12
        color: item.light
        opacity: 0.8
        elide: Text.ElideRight
    }
}
