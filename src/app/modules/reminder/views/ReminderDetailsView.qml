import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One reminder, looked up by its id each time the list changes: its bell, title, date and
// time, repeat, link tag and description, with the edit button; the delete button in the top
// row. While no reminder has the id (it has just been deleted) only a progress ring shows.
Page {
    id: view
    objectName: "ReminderDetailsView"
    required property ReminderController controller
    property string reminderId: ""
    readonly property var reminder: view.controller.revision >= 0 ? view.controller.reminder(view.reminderId) : ({})
    readonly property bool found: view.reminder.reminderId !== undefined

    Component.onCompleted: view.reminderId = Router.currentArguments() ?? ""
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReminderTopBar {
        title: view.found ? "تفاصيل التذكير" : ""
        onBack: Router.back()
        IconButton {
            objectName: "deleteReminderDetails"
            visible: view.found
            iconName: "delete"
            iconColor: AppTheme.current.error
            ToolTip.visible: hovered
            ToolTip.text: "حذف"
            onClicked: view.controller.confirmDelete(view.reminderId, true)
        }
    }

    HomeBackground {
        anchors.fill: parent

        BusyIndicator {
            anchors.centerIn: parent
            visible: !view.found
            running: visible
        }

        Flickable {
            id: scroller
            visible: view.found
            anchors.fill: parent
            contentWidth: width
            contentHeight: rise.height + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            RiseIn {
                id: rise
                width: Math.min(scroller.width - 32, 560)
                height: card.implicitHeight
                x: (scroller.width - width) / 2
                y: 16
                distance: 40

                StyledCard {
                    id: card
                    width: rise.width
                    spacing: 16
                    LayoutMirroring.enabled: true
                    LayoutMirroring.childrenInherit: true

                    Rectangle {
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 88
                        implicitHeight: 88
                        radius: 24
                        color: AppTheme.current.primaryWash
                        AppIcon {
                            anchors.centerIn: parent
                            name: "notifications_active"
                            size: 48
                            color: AppTheme.current.primaryColor
                        }
                    }
                    Label {
                        objectName: "detailsTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignHCenter
                        text: view.reminder.title ?? ""
                        textFormat: Text.PlainText
                        font.pixelSize: 22
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    DetailsBox {
                        tint: AppTheme.current.primaryColor
                        iconName: "calendar_today"
                        text: view.reminder.dateTimeText ?? ""
                        objectName: "detailsDateTime"
                    }
                    DetailsBox {
                        tint: AppTheme.current.accentBlue
                        iconName: "repeat"
                        text: "التكرار: " + (view.reminder.repeatLabel ?? "")
                        objectName: "detailsRepeat"
                    }
                    LinkTag {
                        Layout.fillWidth: true
                        large: true
                        linkables: view.controller.linkables
                        linkType: view.reminder.linkType ?? ""
                        linkId: view.reminder.linkId ?? ""
                    }
                    ColumnLayout {
                        objectName: "detailsDescription"
                        visible: (view.reminder.description ?? "") !== ""
                        Layout.fillWidth: true
                        spacing: 6
                        Label {
                            Layout.fillWidth: true
                            text: "التفاصيل:"
                            font.bold: true
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: view.reminder.description ?? ""
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                        }
                    }
                    CustomElevatedButton {
                        objectName: "editReminderDetails"
                        Layout.fillWidth: true
                        text: "تعديل التذكير"
                        iconName: "edit"
                        onClicked: view.controller.openEdit(view.reminderId)
                    }
                }
            }
        }
    }
}
