import QtQuick
import Qalvorin

// A field of the sign-in and sign-up forms on the brand gradient: a filled AppTextField with
// corners of 12 and the field's message under it.
Column {
    id: field
    property alias text: input.text
    property alias label: input.placeholderText
    property alias inputMethodHints: input.inputMethodHints
    property alias input: input
    property string errorText: ""
    signal edited(string text)
    signal accepted()

    width: parent ? parent.width : 300
    spacing: 4

    AppTextField {
        id: input
        width: parent.width
        filled: true
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()
    }
    FieldError {
        width: parent.width
        text: field.errorText
        overGradient: true
    }
}
