import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The reminder form the add and edit screens share: title, description, the date and the time
// (each opening its picker), the repeat, and the save button. Its texts are Arabic whatever
// the interface language, so its body reads right to left.
Page {
    id: form
    required property ReminderFormController controller
    property string pageTitle: ""
    property string saveText: ""
    property string saveIcon: ""
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: ReminderTopBar {
        title: form.pageTitle
        onBack: Router.back()
    }

    HomeBackground {
        anchors.fill: parent

        Flickable {
            id: scroller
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
                    spacing: 14
                    LayoutMirroring.enabled: true
                    LayoutMirroring.childrenInherit: true

                    Label {
                        text: "تفاصيل التذكير"
                        font.pixelSize: 18
                        font.bold: true
                    }
                    AppTextField {
                        objectName: "reminderTitleField"
                        Layout.fillWidth: true
                        placeholderText: "عنوان التذكير"
                        leadingIcon: "title"
                        text: form.controller.title
                        onTextEdited: form.controller.title = text
                    }
                    MultiLineArea {
                        objectName: "reminderDescriptionField"
                        Layout.fillWidth: true
                        Layout.preferredHeight: Math.max(implicitHeight, 96)
                        placeholderText: "الوصف (اختياري)"
                        wrapMode: TextEdit.Wrap
                        text: form.controller.description
                        onTextChanged: form.controller.description = text
                    }
                    PickerRow {
                        objectName: "reminderDateRow"
                        label: "التاريخ"
                        value: form.controller.dateText
                        iconName: "calendar_today"
                        onClicked: form.controller.pickDate()
                    }
                    PickerRow {
                        objectName: "reminderTimeRow"
                        label: "الوقت"
                        value: form.controller.timeText
                        iconName: "access_time"
                        onClicked: form.controller.pickTime()
                    }
                    Label {
                        text: "التكرار"
                        font.bold: true
                    }
                    ComboBox {
                        objectName: "reminderRepeat"
                        Layout.fillWidth: true
                        model: form.controller.repeatLabels
                        currentIndex: form.controller.repeatIndex
                        onActivated: index => form.controller.repeatIndex = index
                    }
                    CustomElevatedButton {
                        objectName: "saveReminder"
                        Layout.fillWidth: true
                        Layout.topMargin: 6
                        text: form.saveText
                        iconName: form.saveIcon
                        onClicked: form.controller.save()
                    }
                }
            }
        }
    }
}
