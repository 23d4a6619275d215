import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The largest debtor or creditor: a caption, the contact's name and the amount.
BorderedCard {
    id: top
    property string caption
    property var card: ({})
    property color amountColor: AppTheme.current.bodyTextColor

    Layout.fillWidth: true
    implicitHeight: 100
    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 4
        Label { text: top.caption; color: AppTheme.current.hintColor }
        Label {
            Layout.fillWidth: true
            text: top.card.name ?? ""
            textFormat: Text.PlainText
            font.bold: true
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        Label { text: top.card.amountText ?? ""; color: top.amountColor; font.bold: true; font.pixelSize: 18 }
    }
}
