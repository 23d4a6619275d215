import QtQuick
import QtQuick.Controls

// A field of the sign-in and sign-up forms: the label in indigo, a white fill at 90 % with
// corners of 12 and no visible line, and the field's message under it.
Column {
    id: field
    property alias text: input.text
    property alias label: input.placeholderText
    property alias echoMode: input.echoMode
    property alias inputMethodHints: input.inputMethodHints
    property alias validator: input.validator
    property alias maximumLength: input.maximumLength
    property alias input: input
    property string errorText: ""
    property Item trailing: null
    signal edited(string text)
    signal accepted()

    width: parent ? parent.width : 300
    spacing: 4

    TextField {
        id: input
        width: parent.width
        placeholderTextColor: "#1A237E"
        rightPadding: field.trailing ? field.trailing.width + 8 : 12
        leftPadding: 12
        background: Rectangle {
            radius: 12
            color: Qt.rgba(1, 1, 1, 0.9)
        }
        onTextEdited: field.edited(text)
        onAccepted: field.accepted()
        Component.onCompleted: {
            if (field.trailing) {
                field.trailing.parent = input
                field.trailing.anchors.verticalCenter = input.verticalCenter
                field.trailing.anchors.right = input.right
            }
        }
    }
    Label {
        width: parent.width
        visible: field.errorText !== ""
        text: field.errorText
        color: "#FFCDD2"
        font.pixelSize: 12
        wrapMode: Text.Wrap
    }
}
