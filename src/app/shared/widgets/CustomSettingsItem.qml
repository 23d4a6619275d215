import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A link row: a tinted icon, the title over a smaller subtitle in the hint colour, and a
// forward arrow; the whole row is the tap target.
ItemDelegate {
    id: row
    property string iconName: ""
    property string title: ""
    property string subtitle: ""

    Layout.fillWidth: true
    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            implicitWidth: 40
            implicitHeight: 40
            radius: 12
            color: AppTheme.current.primaryWash
            AppIcon { anchors.centerIn: parent; name: row.iconName; color: AppTheme.current.primaryColor }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { Layout.fillWidth: true; text: row.title; font.bold: true; elide: Text.ElideRight }
            Label {
                Layout.fillWidth: true
                text: row.subtitle
                font.pixelSize: 12
                color: AppTheme.current.hintColor
                elide: Text.ElideRight
            }
        }
        AppIcon { name: "arrow_forward_ios"; size: 16; color: AppTheme.current.hintColor; followsReadingDirection: true }
    }
}
