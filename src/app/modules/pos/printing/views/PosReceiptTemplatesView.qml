pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The designs of the server's HTML receipt: a tap picks one, a long press previews it.
Page {
    id: page
    objectName: "PosReceiptTemplatesView"
    required property PosReceiptTemplatesController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "templatesBack"
                onClicked: Router.back()
            }
            Label {
                objectName: "title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("receipt_templates")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    ListView {
        id: list
        objectName: "templateList"
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        clip: true
        model: page.controller.templates

        delegate: Rectangle {
            id: card
            required property var modelData
            readonly property bool selected: modelData.id === page.controller.selectedTemplate
            objectName: "template_" + modelData.id
            width: ListView.view.width
            implicitHeight: row.implicitHeight + 24
            radius: 12
            color: AppTheme.current.cardColor
            border.width: 2
            border.color: selected ? AppTheme.current.primary : AppTheme.current.cardColor

            RowLayout {
                id: row
                anchors.fill: parent
                anchors.margins: 12
                spacing: 16
                Rectangle {
                    implicitWidth: 40
                    implicitHeight: 40
                    radius: 20
                    color: card.selected ? AppTheme.current.primary : AppTheme.current.inputFill
                    AppIcon {
                        anchors.centerIn: parent
                        name: card.modelData.icon
                        color: card.selected ? AppTheme.current.onPrimary : AppTheme.current.hintColor
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: card.modelData.name
                        font.bold: card.selected
                        font.pixelSize: 16
                        elide: Text.ElideRight
                    }
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: card.modelData.description
                        color: AppTheme.current.hintColor
                        elide: Text.ElideRight
                    }
                }
                AppIcon {
                    objectName: "selectedMark"
                    visible: card.selected
                    name: "check_circle"
                    color: AppTheme.current.primary
                }
            }

            MouseArea {
                anchors.fill: parent
                onClicked: page.controller.selectTemplate(card.modelData.id)
                onPressAndHold: page.controller.previewTemplate(card.modelData.id)
            }
        }
    }
}
