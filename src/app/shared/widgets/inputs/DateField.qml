import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The transaction date: its label row, then a bordered box with the date as yyyy-MM-dd and a
// calendar icon. Tapping the box emits pickRequested; the caller shows the picker and sets
// `date`.
ColumnLayout {
    id: dateField
    property date date: new Date()
    signal pickRequested()

    spacing: 8

    RowLayout {
        spacing: 8
        AppIcon { name: "calendar_today"; size: 20; color: AppTheme.current.primaryColor }
        Label { Layout.fillWidth: true; text: Tr.t("Transaction Date"); font.weight: Font.DemiBold }
    }
    Rectangle {
        objectName: "dateBox"
        Layout.fillWidth: true
        implicitHeight: 52
        radius: 12
        color: "transparent"
        border.width: 1
        border.color: AppTheme.current.dividerColor
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 12
            Label {
                Layout.fillWidth: true
                text: Qt.formatDate(dateField.date, "yyyy-MM-dd")
            }
            AppIcon { name: "calendar_month"; size: 22; color: AppTheme.current.hintColor }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: dateField.pickRequested()
        }
    }
}
