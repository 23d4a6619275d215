import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qalvorin

// One number of a cart line typed in place (quantity, line discount or price with tax). The
// typed value lands through the sale controller 250 ms after the last keystroke; a value from
// outside never overwrites what the cashier is typing. A refused entry stays as typed, marked,
// with the value the line is charged at beside it, until the cashier corrects it: rewritten,
// the next keystroke would make another number of it. Leaving the field lands what was typed
// at once; anything but a refused entry then shows the value the line is charged at.
TextField {
    id: field
    required property PosSaleController sale
    required property int lineIndex
    required property int kind
    property string value
    // The entry was refused: the line keeps `value`.
    property bool refused: false
    signal editingDone()

    horizontalAlignment: Text.AlignHCenter
    inputMethodHints: Qt.ImhFormattedNumbersOnly
    leftPadding: 6
    rightPadding: 6
    topPadding: 8
    bottomPadding: 8
    font.pixelSize: 12
    selectByMouse: true
    color: refused ? AppTheme.current.accentRed : Material.foreground
    Material.accent: refused ? AppTheme.current.accentRed : AppTheme.current.primary
    Component.onCompleted: text = value
    onValueChanged: {
        if (!activeFocus && text !== value) {
            text = value
            refused = false
        }
    }
    onActiveFocusChanged: {
        if (activeFocus) {
            sale.selectCartItem(lineIndex)
            sale.inlineEditing = true
        } else {
            // Left: what was typed lands now; unless it is refused, the field shows what the
            // line is charged at.
            sale.settlePendingEdit()
            sale.inlineEditing = false
            if (!refused && text !== value)
                text = value
        }
    }
    Connections {
        target: field.sale
        function onLineEditRefused(index: int, which: int) {
            if (index === field.lineIndex && which === field.kind)
                field.refused = true
        }
    }
    onTextEdited: {
        refused = false
        sale.editLineInline(lineIndex, kind, text)
    }
    onAccepted: {
        sale.inlineEditing = false
        editingDone()
    }

    ToolTip {
        objectName: "inlineFieldInForce"
        visible: field.refused
        text: Tr.t("amount_in_force") + " " + field.value
    }
}
