import QtQuick
import QtQuick.Layouts
import Qalvorin

// A card of the settings screen holding its rows, one under the other.
BorderedCard {
    id: card
    default property alias rows: column.data

    implicitHeight: column.implicitHeight + 16
    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 0
    }
}
