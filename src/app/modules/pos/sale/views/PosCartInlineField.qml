import QtQuick
import QtQuick.Controls
import Qalvorin

// One number of a cart line typed in place (quantity, line discount or price with tax). The
// typed value lands through the sale controller 250 ms after the last keystroke; a value from
// outside never overwrites what the cashier is typing. A refused entry, and leaving the field,
// bring back the value the line is charged at.
TextField {
    id: field
    required property PosSaleController sale
    required property int lineIndex
    required property int kind
    property string value
    signal editingDone()

    horizontalAlignment: Text.AlignHCenter
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    leftPadding: 6
    rightPadding: 6
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: 12
    selectByMouse: true
    Component.onCompleted: text = value
    onValueChanged: if (!activeFocus && text !== value) text = value
    onActiveFocusChanged: {
        if (activeFocus) {
            sale.selectCartItem(lineIndex)
            sale.inlineEditing = true
        } else if (text !== value) {
            text = value
        }
    }
    Connections {
        target: field.sale
        function onLineEditRefused(index: int, which: int) {
            if (index === field.lineIndex && which === field.kind)
                field.text = field.value
        }
    }
    onTextEdited: sale.editLineInline(lineIndex, kind, text)
    onAccepted: {
        sale.inlineEditing = false
        editingDone()
    }
}
