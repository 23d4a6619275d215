import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A recent invoice: the icon on a tinted square, title over subtitle, and the amount text at
// the end in the gain colour for income, the error colour otherwise.
BorderedCard {
    id: tile
    property string iconName: ""
    property string title: ""
    property string subtitle: ""
    property string amountText: ""
    property bool gain: false
    property color iconColor: AppTheme.current.primaryColor

    implicitHeight: row.implicitHeight + 24
    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: "transparent"
            Wash { radius: 12; color: tile.iconColor }
            AppIcon { anchors.centerIn: parent; name: tile.iconName; color: tile.iconColor }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label { Layout.fillWidth: true; text: tile.title; font.bold: true; elide: Text.ElideRight }
            Label { Layout.fillWidth: true; text: tile.subtitle; opacity: 0.7; font.pixelSize: 12; elide: Text.ElideRight }
        }
        Label {
            objectName: "invoiceAmount"
            text: tile.amountText
            font.bold: true
            color: tile.gain ? AppTheme.current.gain : AppTheme.current.error
        }
    }
}
