import QtQuick
import Qalvorin

// One cell of a BorderedGrid: its share of the grid lines, and its content mirrored back
// when the grid draws right to left, so texts read the right way round.
Rectangle {
    id: cell
    property bool mirrored: false
    default property alias content: holder.data

    color: "transparent"
    border.width: 0.5
    border.color: AppTheme.current.dividerColor

    Item {
        id: holder
        anchors.fill: parent
        transform: Scale { origin.x: holder.width / 2; xScale: cell.mirrored ? -1 : 1 }
    }
}
