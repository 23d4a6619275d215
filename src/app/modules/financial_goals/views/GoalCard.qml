import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One goal of the list: its name and status, a bar filled to its progress, the saved amount
// against the target and the end date. A completed goal (target reached, or so marked by the
// server) is drawn in green. A tap emits clicked.
Rectangle {
    id: card
    required property string goalName
    required property string endDate
    required property string savedText
    required property string targetText
    required property real progress
    required property bool completed
    signal clicked()

    readonly property color accent: completed ? AppTheme.current.gain : AppTheme.current.brandTeal

    implicitHeight: body.implicitHeight + 32
    radius: 16
    color: AppTheme.current.cardColor
    border.width: completed ? 2 : 1
    border.color: completed ? AppTheme.current.gain : AppTheme.current.dividerColor

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: card.clicked()
    }

    ColumnLayout {
        id: body
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Label {
                objectName: "goalName"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft // the reading direction's start
                text: card.goalName
                textFormat: Text.PlainText
                font.pixelSize: 17
                font.bold: true
                elide: Text.ElideRight
            }
            Rectangle {
                objectName: "goalStatus"
                implicitWidth: statusRow.implicitWidth + 16
                implicitHeight: statusRow.implicitHeight + 8
                radius: height / 2
                color: card.completed ? AppTheme.current.balancedFill : AppTheme.current.primaryWash
                RowLayout {
                    id: statusRow
                    anchors.centerIn: parent
                    spacing: 4
                    AppIcon {
                        name: card.completed ? "check_circle" : "flag"
                        size: 16
                        color: statusText.color
                    }
                    Label {
                        id: statusText
                        objectName: "goalStatusText"
                        text: card.completed ? "مكتمل" : "قيد التنفيذ"
                        font.pixelSize: 12
                        font.bold: true
                        color: card.completed ? AppTheme.current.gainText : AppTheme.current.brandIndigoText
                    }
                }
            }
        }
        GoalProgressBar {
            Layout.fillWidth: true
            progress: card.progress
            fillColor: card.accent
        }
        RowLayout {
            Layout.fillWidth: true
            ColumnLayout {
                spacing: 2
                Label {
                    text: "المبلغ المدفوع"
                    font.pixelSize: 12
                    color: AppTheme.current.hintColor
                }
                Label {
                    objectName: "goalAmounts"
                    text: card.savedText + " / " + card.targetText
                    font.bold: true
                }
            }
            Item { Layout.fillWidth: true }
            ColumnLayout {
                spacing: 2
                Label {
                    Layout.alignment: Qt.AlignRight
                    text: "تاريخ الانتهاء"
                    font.pixelSize: 12
                    color: AppTheme.current.hintColor
                }
                Label {
                    objectName: "goalEndDate"
                    Layout.alignment: Qt.AlignRight
                    text: card.endDate
                    textFormat: Text.PlainText
                    font.bold: true
                }
            }
        }
    }
}
