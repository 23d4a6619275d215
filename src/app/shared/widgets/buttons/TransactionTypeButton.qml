import QtQuick
import Qalvorin

// One side of the choice between a debt and a payment. The other side is a card-coloured
// button with the body text; the selected side stands out from it in the side's deep accent
// (red for the debt, green for the payment): filled with it under a white label in the light
// theme, where the card is white, and a white button with its label in the accent in the dark
// theme. Both stay readable on the card's gradient in either theme.
CustomElevatedButton {
    id: button
    property bool selected: false
    property bool debt: false
    readonly property color accent: debt ? AppTheme.current.debtOnLight : AppTheme.current.gainOnLight

    implicitHeight: 48
    radius: 12
    font.bold: true
    backgroundColor: !selected ? AppTheme.current.cardColor : AppTheme.isDark ? AppTheme.current.onBrand : accent
    foregroundColor: !selected ? AppTheme.current.bodyTextColor : AppTheme.isDark ? accent : AppTheme.current.onBrand
    customBorder: selected ? "transparent" : AppTheme.current.dividerColor
}
