import QtQuick
import Qalvorin

// One side of the choice between a debt and a payment. The selected side is a white button
// with its label in the side's deep accent (red for the debt, green for the payment), the
// other a card-coloured one with the body text; both stay readable on the card's gradient in
// either theme.
CustomElevatedButton {
    id: button
    property bool selected: false
    property bool debt: false
    readonly property color accent: debt ? AppTheme.current.debtOnLight : AppTheme.current.gainOnLight

    implicitHeight: 48
    radius: 12
    font.bold: true
    backgroundColor: selected ? AppTheme.current.onBrand : AppTheme.current.cardColor
    foregroundColor: selected ? accent : AppTheme.current.bodyTextColor
    customBorder: selected ? "transparent" : AppTheme.current.dividerColor
}
