import QtQuick
import QtQuick.Controls

// The body of a form dialog. A dialog no taller than the window may be shorter than its
// fields: the body then scrolls under the mouse wheel and its scroll bar (shown while it moves), and the field that
// takes the keyboard (Tab, Shift+Tab, a click) is scrolled into view, so every field can be
// reached and the dialog's buttons stay where they are. The body is laid out beside the
// scroll bar, on the side away from it (its left in Arabic, where the bar is drawn on the
// left), so the bar never lies over a field's text or a drop-down's arrow: a body as wide as
// its parent is as wide as that room.
Flickable {
    id: scroll
    // Room kept above and below a field brought into view, for its caption and hint.
    property real revealMargin: 28
    // The scroll bar's width and a gap, kept free of the body.
    readonly property real barRoom: bar.width + 4
    default property alias body: room.data

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    flickableDirection: Flickable.VerticalFlick
    ScrollBar.vertical: ScrollBar { id: bar; objectName: "formScrollBar" }

    flickableData: [
        Item {
            id: room
            objectName: "formScrollRoom"
            x: bar.mirrored ? scroll.barRoom : 0
            width: Math.max(0, scroll.width - scroll.barRoom)
            height: scroll.contentHeight
        }
    ]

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

    // A body the user scrolled keeps what lay at its bottom there as the view gets shorter (a
    // notice come in below it): the fields the user was at are not left hidden beneath it.
    property real heightSeen: 0
    onHeightChanged: {
        if (height < heightSeen && contentY > 0)
            contentY = Math.max(0, Math.min(contentHeight - height, contentY + heightSeen - height))
        heightSeen = height
    }

    Connections {
        target: scroll.Window.window
        function onActiveFocusItemChanged() {
            scroll.reveal(scroll.Window.activeFocusItem)
        }
    }
}
