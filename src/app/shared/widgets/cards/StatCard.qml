import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A count and an amount on a gradient: the title and icon on top, the count large and the
// amount with two decimals and the currency symbol under it.
Rectangle {
    id: card
    property string title: ""
    property int count: 0
    property real amount: 0
    property color startColor: AppTheme.current.brandTeal
    property color endColor: AppTheme.current.brandIndigo
    property string iconName: ""
    readonly property color light: AppTheme.current.onBrand

    implicitHeight: 150
    radius: 20
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: card.startColor }
        GradientStop { position: 1; color: card.endColor }
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        RowLayout {
            Layout.fillWidth: true
            Label {
                Layout.fillWidth: true
                text: card.title
                font.pixelSize: 15
                color: card.light
                opacity: 0.9
                elide: Text.ElideRight
            }
            Rectangle {
                implicitWidth: 32
                implicitHeight: 32
                radius: 16
                color: "transparent"
                Wash { radius: 16; color: card.light; opacity: 0.2 }
                AppIcon { anchors.centerIn: parent; name: card.iconName; size: 18; color: card.light }
            }
        }
        Item { Layout.fillHeight: true }
        Label { text: String(card.count); font.pixelSize: 28; font.bold: true; color: card.light }
        Label {
            text: NumberFormat.fixed2(card.amount) + " " + Tr.t("currency_symbol")
            color: card.light
            opacity: 0.8
        }
    }
}
