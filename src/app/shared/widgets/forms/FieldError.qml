import QtQuick
import QtQuick.Controls
import Qalvorin

// The message under a form field; hidden while there is none. `overGradient` for fields on
// the sign-in screens' gradient.
Label {
    property bool overGradient: false
    visible: text !== ""
    color: overGradient ? AppTheme.current.onBrandError : AppTheme.current.error
    font.pixelSize: 12
    wrapMode: Text.Wrap
}
