import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One amount of a debt row: a grey caption over the amount in bold.
ColumnLayout {
    id: column
    property string caption
    property string amount
    property color amountColor: AppTheme.current.bodyTextColor

    spacing: 2
    Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: column.caption; color: AppTheme.current.hintColor; font.pixelSize: 12 }
    Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: column.amount; color: column.amountColor; font.bold: true; font.pixelSize: 16 }
}
