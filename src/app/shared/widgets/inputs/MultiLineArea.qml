import QtQuick
import QtQuick.Controls

// A text area that is one field among others: Tab and Shift+Tab leave it for the next or the
// previous field, as they leave a one-line field, and never type a tab into it.
TextArea {
    id: area

    function leave(forward: bool) {
        const next = area.nextItemInFocusChain(forward)
        if (next && next !== area)
            next.forceActiveFocus(forward ? Qt.TabFocusReason : Qt.BacktabFocusReason)
    }

    Keys.onTabPressed: area.leave(true)
    Keys.onBacktabPressed: area.leave(false)
}
