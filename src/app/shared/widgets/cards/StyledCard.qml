import QtQuick
import QtQuick.Layouts
import Qalvorin

// A section card: its content in a column with 20 of inner space, on the card colour with
// corners of 20 and a soft shadow.
Item {
    id: card
    default property alias content: column.data
    property alias spacing: column.spacing

    implicitWidth: column.implicitWidth + 40
    implicitHeight: column.implicitHeight + 40

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 4
        radius: 20
        color: AppTheme.current.shadowColor
        opacity: 0.6
    }
    Rectangle {
        anchors.fill: parent
        radius: 20
        color: AppTheme.current.cardColor
    }
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 20
        spacing: 12
    }
}
