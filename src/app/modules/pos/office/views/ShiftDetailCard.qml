import QtQuick
import QtQuick.Layouts
import Qalvorin

// A raised card of the shift report with rounded corners (radius 12) holding a column.
Rectangle {
    default property alias content: column.data
    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    radius: 12
    color: AppTheme.current.cardColor
    border.color: AppTheme.current.dividerColor
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 6
    }
}
