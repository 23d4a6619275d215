import QtQuick
import Qalvorin

// A card in the card colour with a thin border in the divider colour.
Rectangle {
    radius: 16
    color: AppTheme.current.cardColor
    border.width: 1
    border.color: AppTheme.current.dividerColor
}
