import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One transaction: the icon on a tinted square (income: trending down in the income colour;
// otherwise trending up in the expense colour), the title over the subtitle, and at the end
// the amount in riyals over the day and month. A trailing control, when given, follows.
Rectangle {
    id: item
    property string title: ""
    property string subtitle: ""
    property real amount: 0
    property date date
    property bool isIncome: false
    default property alias trailing: trailingHolder.data
    readonly property color accent: isIncome ? AppTheme.current.incomeRow : AppTheme.current.expenseRow

    implicitHeight: row.implicitHeight + 24
    radius: 16
    color: AppTheme.current.cardColor

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        Rectangle {
            implicitWidth: 50
            implicitHeight: 50
            radius: 12
            color: "transparent"
            Wash { radius: 12; color: item.accent }
            AppIcon {
                objectName: "transactionIcon"
                anchors.centerIn: parent
                name: DashboardFormat.transactionIcon(item.isIncome)
                size: 28
                color: item.accent
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            // From the reading start, beside the icon, whatever the text's own direction (an
            // invoice number in Arabic too).
            Label {
                objectName: "transactionTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: item.title
                font.bold: true
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Label {
                objectName: "transactionSubtitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: item.subtitle
                color: AppTheme.current.hintColor
                elide: Text.ElideRight
            }
        }
        ColumnLayout {
            spacing: 2
            Label {
                objectName: "transactionAmount"
                Layout.alignment: Qt.AlignRight
                text: DashboardFormat.transactionAmount(item.amount)
                font.bold: true
                color: item.accent
            }
            Label {
                Layout.alignment: Qt.AlignRight
                text: DashboardFormat.transactionDate(item.date)
                color: AppTheme.current.hintColor
                font.pixelSize: 12
            }
        }
        Item {
            id: trailingHolder
            visible: children.length > 0
            Layout.leftMargin: 16
            implicitWidth: childrenRect.width
            implicitHeight: childrenRect.height
        }
    }
}
