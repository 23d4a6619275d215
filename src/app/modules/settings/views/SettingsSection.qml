import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A section of the settings screen: an icon and title above its card; both slide up and fade
// in over 300 ms after `delay`.
ColumnLayout {
    id: section
    property string title: ""
    property string iconName: ""
    property int delay: 0
    default property alias rows: card.rows

    spacing: 6
    opacity: 0
    transform: Translate { id: shift; y: 30 }

    RowLayout {
        Layout.topMargin: 8
        spacing: 8
        AppIcon { name: section.iconName; size: 20; color: AppTheme.current.primaryColor }
        Label { text: section.title; font.bold: true; font.pixelSize: 16 }
    }
    SettingsCard {
        id: card
        Layout.fillWidth: true
    }

    SequentialAnimation {
        running: true
        PauseAnimation { duration: section.delay }
        ParallelAnimation {
            NumberAnimation { target: section; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutCubic }
            NumberAnimation { target: shift; property: "y"; from: 30; to: 0; duration: 300; easing.type: Easing.OutCubic }
        }
    }
}
