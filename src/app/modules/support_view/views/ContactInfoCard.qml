import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A contact of the support page: a tinted round badge with the icon, the caption over the
// value, and a small forward arrow; the whole card is the tap target.
BorderedCard {
    id: card
    property string caption: ""
    property string value: ""
    property string iconName: ""
    property color accent: AppTheme.current.primaryColor
    signal clicked()

    implicitHeight: row.implicitHeight + 28
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 14
        spacing: 12
        Rectangle {
            implicitWidth: 46
            implicitHeight: 46
            radius: 23
            color: "transparent"
            Wash { radius: 23; color: card.accent; opacity: 0.12 }
            AppIcon { anchors.centerIn: parent; name: card.iconName; color: card.accent }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { text: card.caption; color: AppTheme.current.hintColor; font.pixelSize: 12 }
            Label { Layout.fillWidth: true; text: card.value; font.weight: Font.DemiBold; elide: Text.ElideRight }
        }
        AppIcon { name: "arrow_forward_ios"; size: 14; color: AppTheme.current.hintColor; followsReadingDirection: true }
    }
    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }
}
