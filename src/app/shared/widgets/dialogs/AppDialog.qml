import QtQuick
import QtQuick.Controls
import Qalvorin

// A dialog that dims the window beneath it with the theme's scrim. Material's own dim is
// a light grey in the dark theme, which washes a dark page out instead of darkening it.
// Its standard OK and Cancel buttons speak the interface language (Qt's own texts are
// English whatever the language).
// From the moment it starts to close it takes no press and no key: its Save pressed again while
// it goes (a save that has just ended closes it) would send the change it has just made once
// more. Opened again, it is a fresh form and takes them.
Dialog {
    id: dialog
    property bool leaving: false
    enabled: !leaving
    // Keys typed while it is open reach it, never a field beneath it: it takes the keyboard as
    // it opens, and closed, the window's content has it back (the field that had it before).
    focus: true
    Overlay.modal: PopupScrim {}
    Overlay.modeless: PopupScrim {}
    // The second press of the double click that opened it is its opener's: it neither closes it
    // as a press outside nor presses what it shows there.
    readonly property OpeningPress openingPress: OpeningPress { popup: dialog }

    Connections {
        target: dialog
        function onAboutToHide() {
            dialog.leaving = true
        }
        function onAboutToShow() {
            dialog.leaving = false
            const ok = dialog.standardButton(Dialog.Ok)
            if (ok)
                ok.text = Tr.t("OK")
            const cancel = dialog.standardButton(Dialog.Cancel)
            if (cancel)
                cancel.text = Tr.t("cancel")
        }
    }
}
