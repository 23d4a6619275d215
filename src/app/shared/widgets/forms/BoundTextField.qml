import QtQuick
import Qalvorin

// An AppTextField that shows a form field kept in C++ (FormTextField): it takes the field's
// text and hands back what the person types and where the caret or selection moves.
AppTextField {
    id: input
    property FormTextField field: null

    text: field ? field.text : ""
    onTextEdited: if (field) field.edit(text, cursorPosition, selectionStart, selectionEnd)
    onCursorPositionChanged: forwardCaret()
    onSelectionStartChanged: forwardCaret()
    onSelectionEndChanged: forwardCaret()

    // Only the person's own moves: a text written from C++ moves the caret too.
    function forwardCaret() {
        if (field && activeFocus && text === field.text)
            field.moveCursor(cursorPosition, selectionStart, selectionEnd)
    }
}
