pragma Singleton
import QtQuick

// The room kept for the floating button anchored to the bottom of a page: the button, its
// distance from the page's bottom edge, and a gap. A list of rows ends that far above the
// bottom of the page (its bottom anchor's margin), so that no row ever lies under the button,
// at rest or scrolled, however many rows there are. A whole page that scrolls under buttons
// in its corners (a dashboard) leaves it after its content instead (its bottomMargin): its
// end stays clear of them.
QtObject {
    readonly property real gap: 16

    function of(button: Item): real {
        return button && button.visible ? button.height + button.anchors.bottomMargin + gap : 0
    }
}
