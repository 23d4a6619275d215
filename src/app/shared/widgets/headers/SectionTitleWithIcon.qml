import QtQuick
import QtQuick.Controls
import Qalvorin

// A section heading: icon and bold title in the primary colour.
Row {
    id: section
    property string title: ""
    property string iconName: ""

    spacing: 8
    AppIcon { anchors.verticalCenter: parent.verticalCenter; name: section.iconName; size: 22; color: AppTheme.current.primaryColor }
    Label { anchors.verticalCenter: parent.verticalCenter; text: section.title; font.bold: true; color: AppTheme.current.primaryColor }
}
