import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One day, month or year box of a date: the label, an up arrow, the value and a down arrow.
// The arrows step within [minimum, maximum]; a tap on the value opens a dialog to type it.
ColumnLayout {
    id: box
    required property AgeTimeCalcController controller
    // The controller's property this box edits ("fromDayGregorian", ...).
    required property string field
    property string label: ""
    property int minimum: 1
    property int maximum: 31
    readonly property var value: controller[field]

    spacing: 2
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: box.label
        font.bold: true
        color: AppTheme.current.hintColor
    }
    IconButton {
        objectName: box.field + "Up"
        Layout.alignment: Qt.AlignHCenter
        iconName: "keyboard_arrow_up"
        onClicked: box.controller.stepField(box.field, 1, box.minimum, box.maximum)
    }
    Rectangle {
        Layout.alignment: Qt.AlignHCenter
        implicitWidth: 84
        implicitHeight: 44
        radius: 10
        color: AppTheme.current.inputFill
        border.width: 1
        border.color: AppTheme.current.dividerColor
        Label {
            objectName: box.field + "Value"
            anchors.centerIn: parent
            text: String(box.value)
            font.pixelSize: 20
            font.bold: true
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: {
                entry.text = String(box.value)
                picker.open()
            }
        }
    }
    IconButton {
        objectName: box.field + "Down"
        Layout.alignment: Qt.AlignHCenter
        iconName: "keyboard_arrow_down"
        onClicked: box.controller.stepField(box.field, -1, box.minimum, box.maximum)
    }

    AppDialog {
        id: picker
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
        title: "أدخل " + box.label
        onOpened: entry.forceActiveFocus()
        AppTextField {
            id: entry
            objectName: box.field + "Entry"
            implicitWidth: 220
            horizontalAlignment: TextInput.AlignHCenter
            inputMethodHints: Qt.ImhDigitsOnly
            onAccepted: save.clicked()
        }
        footer: DialogButtonBox {
            Button {
                text: "إلغاء"
                flat: true
                onClicked: picker.close()
            }
            Button {
                id: save
                objectName: box.field + "Save"
                text: "حفظ"
                flat: true
                onClicked: if (box.controller.submitField(box.field, entry.text, box.minimum, box.maximum)) picker.close()
            }
        }
    }
}
