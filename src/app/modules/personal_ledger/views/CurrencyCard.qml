import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One total: the arrow and the caption, then the amount and its currency.
Rectangle {
    id: card
    required property string caption
    required property string amountText
    required property bool isDebt
    readonly property var fill: isDebt ? AppTheme.debtGradient : AppTheme.positiveGradient
    objectName: isDebt ? "debtCard" : "creditCard"
    height: 96
    radius: 16
    gradient: Gradient {
        orientation: Gradient.Horizontal
        GradientStop { position: 0; color: card.fill.startColor }
        GradientStop { position: 1; color: card.fill.endColor }
    }
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            AppIcon {
                name: card.isDebt ? "arrow_downward" : "arrow_upward"
                size: 18
                color: AppTheme.current.onBrand
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t(card.caption)
                color: AppTheme.current.onBrand
                elide: Text.ElideRight
                maximumLineCount: 1
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.fillHeight: true
            text: card.amountText
            color: AppTheme.current.onBrand
            font.pixelSize: 24
            font.bold: true
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 10
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
        }
    }
}
