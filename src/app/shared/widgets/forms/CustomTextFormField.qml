import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A borderless text field with corners of 15 and its message below. An obscured field is one
// line whatever `maximumLines` says; otherwise it grows to `maximumLines` lines.
ColumnLayout {
    id: formField
    property string label: ""
    property string hint: ""
    property string text: ""
    property bool obscured: false
    property int maximumLines: 1
    property string leadingIcon: ""
    property string trailingIcon: ""
    property color fillColor: AppTheme.current.inputFill
    property bool filled: true
    property int textAlignment: Text.AlignLeft
    property string error: ""
    readonly property int lines: obscured ? 1 : Math.max(1, maximumLines)
    signal edited(string text)
    signal trailingClicked()

    spacing: 4

    AppTextField {
        id: single
        objectName: "singleLine"
        visible: formField.lines === 1
        Layout.fillWidth: true
        text: formField.text
        placeholderText: formField.hint !== "" ? formField.hint : formField.label
        echoMode: formField.obscured ? TextInput.Password : TextInput.Normal
        leadingIcon: formField.leadingIcon
        trailingIcon: formField.trailingIcon
        horizontalAlignment: formField.textAlignment
        background: Rectangle {
            implicitHeight: 52
            radius: 15
            color: formField.filled ? formField.fillColor : "transparent"
        }
        onTextEdited: formField.edited(text)
        onTrailingClicked: formField.trailingClicked()
    }
    MultiLineArea {
        id: multi
        objectName: "multiLine"
        // The text keeps clear of the box's sides.
        leftPadding: 12
        rightPadding: 12
        visible: formField.lines > 1
        Layout.fillWidth: true
        Layout.preferredHeight: Math.min(implicitHeight, formField.lines * (font.pixelSize * 1.5) + topPadding + bottomPadding)
        text: formField.text
        placeholderText: formField.hint !== "" ? formField.hint : formField.label
        horizontalAlignment: formField.textAlignment
        wrapMode: TextEdit.Wrap
        color: AppTheme.current.bodyTextColor
        background: Rectangle {
            radius: 15
            color: formField.filled ? formField.fillColor : "transparent"
        }
        onTextChanged: if (activeFocus) formField.edited(text)
    }
    FieldError {
        Layout.fillWidth: true
        text: formField.error
    }
}
