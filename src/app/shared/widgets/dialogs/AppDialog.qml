import QtQuick
import QtQuick.Controls
import Qalvorin

// A dialog that dims the window beneath it with the theme's scrim. Material's own dim is
// a light grey in the dark theme, which washes a dark page out instead of darkening it.
// Its standard OK and Cancel buttons speak the interface language (Qt's own texts are
// English whatever the language).
Dialog {
    id: dialog
    // Keys typed while it is open reach it, never a field beneath it: it takes the keyboard as
    // it opens, and closed, the window's content has it back (the field that had it before).
    focus: true
    Overlay.modal: PopupScrim {}
    Overlay.modeless: PopupScrim {}

    Connections {
        target: dialog
        function onAboutToShow() {
            const ok = dialog.standardButton(Dialog.Ok)
            if (ok)
                ok.text = Tr.t("OK")
            const cancel = dialog.standardButton(Dialog.Cancel)
            if (cancel)
                cancel.text = Tr.t("cancel")
        }
    }
}
