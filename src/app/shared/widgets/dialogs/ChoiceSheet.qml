pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// An awaited bottom sheet of choices (pickChoice): a title and one row per choice. `choices`
// holds {value, label, detail, icon, color, dividerBefore}: texts already in the interface's
// language, shown as plain text; `color` names a role of the theme. A tap reports the row's
// value to the host; closing the sheet otherwise gives no answer.
AppPopup {
    id: sheet
    objectName: "choiceSheet"
    property int dialogId: 0
    property DialogHost host: null
    property string title: ""
    property var choices: []

    parent: Overlay.overlay
    x: ((parent ? parent.width : width) - width) / 2
    y: (parent ? parent.height : height) - height
    width: Math.min(560, parent ? parent.width : 560)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) * 0.8)
    modal: true
    padding: 0
    topPadding: 8
    bottomPadding: 16
    background: Rectangle {
        radius: 16
        color: AppTheme.current.overlaySurface
        // Square bottom corners: the sheet sits on the window's lower edge.
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 16; color: parent.color }
    }
    enter: Transition { NumberAnimation { property: "y"; from: sheet.parent ? sheet.parent.height : 0; duration: 200; easing.type: Easing.OutCubic } }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.bottomMargin: 8
            width: 40
            height: 4
            radius: 2
            color: AppTheme.current.dividerColor
        }
        Label {
            objectName: "choiceSheetTitle"
            Layout.fillWidth: true
            Layout.leftMargin: 20
            Layout.rightMargin: 20
            Layout.bottomMargin: 8
            text: sheet.title
            textFormat: Text.PlainText
            font.pixelSize: 18
            font.bold: true
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
        }
        MenuSeparator { Layout.fillWidth: true }
        ListView {
            objectName: "choiceList"
            Layout.fillWidth: true
            Layout.preferredHeight: contentHeight
            Layout.fillHeight: true
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: sheet.choices
            delegate: ColumnLayout {
                id: row
                required property var modelData
                required property int index
                width: ListView.view.width
                spacing: 0
                MenuSeparator { Layout.fillWidth: true; visible: row.modelData.dividerBefore === true }
                ItemDelegate {
                    objectName: "choice_" + row.modelData.value
                    Layout.fillWidth: true
                    leftPadding: 20
                    rightPadding: 20
                    onClicked: sheet.host.reportResult(sheet.dialogId, row.modelData.value)
                    contentItem: RowLayout {
                        spacing: 16
                        AppIcon {
                            visible: (row.modelData.icon || "") !== ""
                            name: row.modelData.icon || ""
                            color: row.modelData.color ? AppTheme.current[row.modelData.color] : AppTheme.current.bodyTextColor
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: row.modelData.label
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: row.modelData.detail || ""
                                textFormat: Text.PlainText
                                horizontalAlignment: Text.AlignLeft
                                color: AppTheme.current.hintColor
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                    }
                }
            }
        }
    }
}
