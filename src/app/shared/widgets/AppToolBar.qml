import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qalvorin

// The title bar of a screen: the page's own background with the title and the buttons in the
// body-text colour, readable in both themes (the shared buttons draw their icons in that colour).
ToolBar {
    Material.background: AppTheme.current.pageBackground
    Material.foreground: AppTheme.current.bodyTextColor
}
