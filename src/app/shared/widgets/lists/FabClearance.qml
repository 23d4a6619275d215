pragma Singleton
import QtQuick

// The room a list leaves after its last row (its bottomMargin) so that, scrolled to the end,
// that row ends above the floating button anchored to the bottom of the same page: the
// button, its distance from the page's bottom edge, and a gap between the row and the button.
// Rows still scroll under the button on their way; only the end stays clear of it.
QtObject {
    readonly property real gap: 16

    function of(button: Item): real {
        return button && button.visible ? button.height + button.anchors.bottomMargin + gap : 0
    }
}
