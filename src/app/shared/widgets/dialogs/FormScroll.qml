import QtQuick
import QtQuick.Controls

// The body of a form dialog. A dialog no taller than the window may be shorter than its
// fields: the body then scrolls under the mouse wheel and its scroll bar (shown while it moves), and the field that
// takes the keyboard (Tab, Shift+Tab, a click) is scrolled into view, so every field can be
// reached and the dialog's buttons stay where they are.
Flickable {
    id: scroll
    // Room kept above and below a field brought into view, for its caption and hint.
    property real revealMargin: 28

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { objectName: "formScrollBar" }

    // Scrolls just far enough that `target`, an item of this body, shows whole.
    function reveal(target: Item) {
        if (!target || !contentItem || height <= 0)
            return
        let inside = target.parent
        while (inside && inside !== contentItem)
            inside = inside.parent
        if (!inside)
            return
        const top = target.mapToItem(contentItem, 0, 0).y
        const bottom = top + target.height
        const limit = Math.max(0, contentHeight - height)
        if (top - revealMargin < contentY)
            contentY = Math.min(limit, Math.max(0, top - revealMargin))
        else if (bottom + revealMargin > contentY + height)
            contentY = Math.min(limit, Math.max(0, bottom + revealMargin - height))
    }

    Connections {
        target: scroll.Window.window
        function onActiveFocusItemChanged() {
            scroll.reveal(scroll.Window.activeFocusItem)
        }
    }
}
