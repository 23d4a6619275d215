import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A code typed into `length` one-character boxes, left to right in every language. Every
// change reports the code; filling the last box reports it complete.
Item {
    id: boxes
    property int length: 6
    property real boxWidth: 48
    property color borderColor: "#BDBDBD"
    property color focusColor: "#1A237E"
    readonly property string code: input.text
    signal changed(string code)
    signal completed(string code)
    signal submitted()

    function clear() { input.text = "" }

    implicitWidth: row.implicitWidth
    implicitHeight: boxWidth * 1.2
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    TextField {
        id: input
        objectName: "codeInput"
        // Receives the keys; the boxes draw what it holds.
        opacity: 0
        width: 1
        height: 1
        maximumLength: boxes.length
        inputMethodHints: Qt.ImhDigitsOnly
        validator: RegularExpressionValidator { regularExpression: /[0-9]*/ }
        focus: true
        onAccepted: boxes.submitted()
        onTextChanged: {
            boxes.changed(text)
            if (text.length === boxes.length)
                boxes.completed(text)
        }
    }

    Row {
        id: row
        anchors.centerIn: parent
        spacing: 8
        Repeater {
            model: boxes.length
            Rectangle {
                required property int index
                width: boxes.boxWidth
                height: boxes.boxWidth * 1.2
                radius: 12
                color: "white"
                border.width: 2
                border.color: input.activeFocus && index === Math.min(input.text.length, boxes.length - 1)
                              ? boxes.focusColor : boxes.borderColor
                Text {
                    anchors.centerIn: parent
                    text: input.text.length > index ? input.text.charAt(index) : ""
                    font.pixelSize: boxes.boxWidth * 0.3 + 6
                    font.bold: true
                }
            }
        }
    }
    MouseArea {
        anchors.fill: row
        onClicked: input.forceActiveFocus()
    }
}
