import QtQuick
import Qalvorin

// One side of the choice between a debt and a payment. The accent is the error colour for the
// debt side and the gain colour for the other; the selected side is a white button with its
// label in the accent, the other a faint white one with a white label.
CustomElevatedButton {
    id: button
    property bool selected: false
    property bool debt: false
    readonly property color accent: debt ? AppTheme.current.error : AppTheme.current.gain
    readonly property color light: AppTheme.current.onBrand

    implicitHeight: 48
    radius: 12
    font.bold: true
    backgroundColor: selected ? light : AppTheme.current.onBrandWash
    foregroundColor: selected ? accent : light
    customBorder: selected ? "transparent" : AppTheme.current.onBrandWash
}
