pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The reminders in the order they were added: a card each (title, date and time, description,
// link tag, edit and delete), the empty state when there are none, and the plus button that
// opens the add form. Its texts are Arabic whatever the interface language.
Page {
    id: view
    objectName: "ReminderListView"
    required property ReminderController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReminderTopBar {
        title: "قائمة التذكيرات"
        onBack: Router.back()
    }

    HomeBackground {
        anchors.fill: parent

        RiseIn {
            objectName: "emptyReminders"
            visible: view.controller.reminders.count === 0
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            height: emptyColumn.implicitHeight
            duration: 800
            distance: 40

            ColumnLayout {
                id: emptyColumn
                width: parent.width
                spacing: 12
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "event_busy"
                    size: 80
                    color: AppTheme.current.hintColor
                    opacity: 0.6
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "لا يوجد تذكيرات حالياً"
                    font.pixelSize: 18
                    font.bold: true
                    wrapMode: Text.Wrap
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: "اضغط على علامة + لإضافة تذكير جديد"
                    color: AppTheme.current.hintColor
                    wrapMode: Text.Wrap
                }
            }
        }

        ListView {
            id: list
            objectName: "reminderList"
            visible: view.controller.reminders.count > 0
            anchors.fill: parent
            anchors.topMargin: 12
            // The list ends above the add button: no reminder ever lies under it.
            anchors.bottomMargin: FabClearance.of(addButton)
            clip: true
            spacing: 12
            model: view.controller.reminders
            LayoutMirroring.enabled: true
            LayoutMirroring.childrenInherit: true

            delegate: RiseIn {
                id: entry
                required property int index
                required property string reminderId
                required property string title
                required property string description
                required property string dateTimeText
                required property var linkType
                required property var linkId

                objectName: "reminderCard"
                width: Math.min(list.width - 32, 720)
                x: (list.width - width) / 2
                height: card.implicitHeight
                duration: 800
                delay: 100 * entry.index
                distance: 40

                ItemDelegate {
                    id: card
                    objectName: "reminderCardButton"
                    width: entry.width
                    padding: 14
                    background: Rectangle {
                        radius: 16
                        color: AppTheme.current.cardColor
                        border.width: 1
                        border.color: AppTheme.current.dividerColor
                    }
                    onClicked: view.controller.openDetails(entry.reminderId)

                    contentItem: RowLayout {
                        spacing: 12
                        Rectangle {
                            Layout.alignment: Qt.AlignTop
                            implicitWidth: 48
                            implicitHeight: 48
                            radius: 12
                            color: AppTheme.current.primaryWash
                            AppIcon {
                                anchors.centerIn: parent
                                name: "alarm"
                                color: AppTheme.current.primaryColor
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Label {
                                objectName: "reminderTitle"
                                Layout.fillWidth: true
                                text: entry.title
                                textFormat: Text.PlainText
                                font.bold: true
                                font.pixelSize: 16
                                elide: Text.ElideRight
                            }
                            RowLayout {
                                spacing: 4
                                AppIcon {
                                    name: "calendar_today"
                                    size: 14
                                    color: AppTheme.current.hintColor
                                }
                                Label {
                                    objectName: "reminderDateTime"
                                    text: entry.dateTimeText
                                    color: AppTheme.current.hintColor
                                    font.pixelSize: 13
                                }
                            }
                            Label {
                                objectName: "reminderDescription"
                                visible: entry.description !== ""
                                Layout.fillWidth: true
                                text: entry.description
                                textFormat: Text.PlainText
                                maximumLineCount: 1
                                elide: Text.ElideRight
                                color: AppTheme.current.bodyTextColor
                            }
                            LinkTag {
                                Layout.fillWidth: true
                                linkables: view.controller.linkables
                                linkType: entry.linkType ?? ""
                                linkId: entry.linkId ?? ""
                            }
                        }
                        ColumnLayout {
                            Layout.alignment: Qt.AlignTop
                            spacing: 0
                            IconButton {
                                objectName: "editReminder"
                                iconName: "edit"
                                iconColor: AppTheme.current.accentBlue
                                ToolTip.visible: hovered
                                ToolTip.text: "تعديل"
                                onClicked: view.controller.openEdit(entry.reminderId)
                            }
                            IconButton {
                                objectName: "deleteReminder"
                                iconName: "delete"
                                iconColor: AppTheme.current.error
                                ToolTip.visible: hovered
                                ToolTip.text: "حذف"
                                onClicked: view.controller.confirmDelete(entry.reminderId, false)
                            }
                        }
                    }
                }
            }
        }
    }

    RoundButton {
        id: addButton
        objectName: "addReminder"
        width: 65
        height: 65
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        anchors.margins: 20
        Accessible.name: "إضافة تذكير"
        background: Rectangle {
            radius: width / 2
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: AppTheme.current.brandStart }
                GradientStop { position: 1; color: AppTheme.current.brandEnd }
            }
        }
        contentItem: AppIcon {
            name: "add"
            size: 30
            color: AppTheme.current.onBrand
        }
        onClicked: view.controller.openAdd()
    }
}
