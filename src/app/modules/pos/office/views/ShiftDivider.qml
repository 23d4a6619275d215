import QtQuick
import QtQuick.Layouts
import Qalvorin

// A thin line between the entries of a shift report card.
Rectangle {
    Layout.fillWidth: true
    implicitHeight: 1
    color: AppTheme.current.dividerColor
}
