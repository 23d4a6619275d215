import QtQuick
import QtQuick.Controls
import Qalvorin

// A code typed into `length` one-character boxes, left to right in every language. Every
// change reports the code; filling the last box reports it complete.
Item {
    id: boxes
    property int length: 6
    property real boxWidth: 48
    property color borderColor: AppTheme.current.hintColor
    property color focusColor: AppTheme.current.primaryColor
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
            // One entry a box: what it shows and how it is drawn (delegates see no outer ids).
            model: {
                const boxesOf = []
                const next = Math.min(boxes.code.length, boxes.length - 1)
                for (let i = 0; i < boxes.length; ++i)
                    boxesOf.push({
                        digit: boxes.code.length > i ? boxes.code.charAt(i) : "",
                        edge: input.activeFocus && i === next ? boxes.focusColor : boxes.borderColor,
                        side: boxes.boxWidth
                    })
                return boxesOf
            }
            Rectangle {
                id: box
                required property var modelData
                width: modelData.side
                height: modelData.side * 1.2
                radius: 12
                color: AppTheme.current.inputFill
                border.width: 2
                border.color: modelData.edge
                Text {
                    anchors.centerIn: parent
                    text: box.modelData.digit
                    color: AppTheme.current.bodyTextColor
                    font.pixelSize: box.width * 0.3 + 6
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
