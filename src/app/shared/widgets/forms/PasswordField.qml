import QtQuick
import Qalvorin

// The one password input: a lock icon in front (unless `showLock` is false), the text masked
// while `hidden`, and behind it an eye button (crossed out while hidden, open while shown)
// that asks to flip the state; the focus chain skips it. The caller keeps the state (its
// controller's flag) and flips it on toggleRequested. Mirrored right to left like
// AppTextField.
AppTextField {
    property bool hidden: true
    property bool showLock: true
    signal toggleRequested()

    leadingIcon: showLock ? "lock" : ""
    trailingIcon: hidden ? "visibility_off" : "visibility"
    echoMode: hidden ? TextInput.Password : TextInput.Normal
    inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
    onTrailingClicked: toggleRequested()
}
