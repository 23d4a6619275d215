import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A labelled form field: the icon and label above an outlined text field with its hint. A
// disabled field is tinted and cannot be edited. `error` shows under the field; the trailing
// icon button emits trailingClicked.
ColumnLayout {
    id: formField
    property string iconName: ""
    property string label: ""
    property alias hint: field.placeholderText
    property alias text: field.text
    property alias inputMethodHints: field.inputMethodHints
    property alias validator: field.validator
    property alias trailingIcon: field.trailingIcon
    property alias field: field
    property string error: ""
    property bool editable: true
    signal trailingClicked()
    signal textEdited()

    spacing: 8

    RowLayout {
        spacing: 8
        AppIcon {
            name: formField.iconName
            visible: formField.iconName !== ""
            size: 20
            color: AppTheme.current.primaryColor
        }
        Label {
            Layout.fillWidth: true
            text: formField.label
            font.weight: Font.DemiBold
        }
    }
    AppTextField {
        id: field
        objectName: "formFieldInput"
        Layout.fillWidth: true
        enabled: formField.editable
        readOnly: !formField.editable
        background: Rectangle {
            implicitHeight: 52
            radius: 12
            color: formField.editable ? "transparent"
                                      : AppTheme.current.readOnlyFill
            border.width: field.activeFocus ? 2 : 1
            border.color: field.activeFocus ? AppTheme.current.primaryColor : AppTheme.current.dividerColor
        }
        onTrailingClicked: formField.trailingClicked()
        onTextEdited: formField.textEdited()
    }
    FieldError {
        Layout.fillWidth: true
        text: formField.error
    }
}
