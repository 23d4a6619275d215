pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qalvorin

// A table that scrolls both ways under a heading row that follows it sideways, with a thin
// border around and between all cells. The caller gives the model, the columns' widths and
// headings, and the cell delegate, a GridCell given the grid's `mirrored`.
// Right to left the table is drawn mirrored, so column 0 is on the right. Column 0 (what a
// row is about) stays in place at the start side while the other columns scroll sideways.
Item {
    id: grid
    property alias model: table.model
    property alias delegate: table.delegate
    // One heading text and one width per column; columns from `firstEndAligned` on (numbers)
    // have their headings at the end of the cell, the others at the start.
    property var headings: []
    property var columnWidths: []
    property int firstEndAligned: 1
    property real rowHeight: 48
    property real headingHeight: 44
    readonly property alias table: table
    readonly property bool mirrored: LayoutMirroring.enabled

    function widthOf(column: int): real { return columnWidths[column] ?? 90 }

    clip: true

    Rectangle {
        anchors.fill: parent
        color: "transparent"
        border.width: 1
        border.color: AppTheme.current.dividerColor
        z: 2
    }

    // Column 0's heading and cells, beside the scrolling columns; its rows follow the table's.
    GridCell {
        id: pinnedHeading
        objectName: "gridPinnedHeading"
        anchors.left: parent.left
        anchors.top: parent.top
        width: grid.widthOf(0)
        height: grid.headingHeight
        z: 1
        color: AppTheme.current.inputFill
        Label {
            anchors.fill: parent
            anchors.leftMargin: 8
            anchors.rightMargin: 8
            horizontalAlignment: Text.AlignLeft
            verticalAlignment: Text.AlignVCenter
            text: grid.headings[0] ?? ""
            font.bold: true
            elide: Text.ElideRight
        }
    }
    TableView {
        id: pinned
        objectName: "gridPinnedColumn"
        anchors.left: parent.left
        anchors.top: pinnedHeading.bottom
        anchors.bottom: parent.bottom
        width: grid.widthOf(0)
        z: 1
        clip: true
        model: table.model
        delegate: table.delegate
        syncView: table
        syncDirection: Qt.Vertical
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        columnWidthProvider: column => column === 0 ? grid.widthOf(0) : 0
        transform: Scale { origin.x: pinned.width / 2; xScale: grid.mirrored ? -1 : 1 }
    }

    HorizontalHeaderView {
        id: heading
        objectName: "gridHeading"
        anchors.left: pinned.right
        anchors.right: parent.right
        anchors.top: parent.top
        syncView: table
        clip: true
        // Right to left the whole row is drawn mirrored; each heading mirrors its text back.
        transform: Scale { origin.x: heading.width / 2; xScale: grid.mirrored ? -1 : 1 }
        delegate: GridCell {
            id: headingCell
            required property int column
            implicitHeight: grid.headingHeight
            implicitWidth: grid.widthOf(column)
            mirrored: grid.mirrored
            color: AppTheme.current.inputFill
            Label {
                anchors.fill: parent
                anchors.leftMargin: 8
                anchors.rightMargin: 8
                horizontalAlignment: headingCell.column >= grid.firstEndAligned ? Text.AlignRight : Text.AlignLeft
                verticalAlignment: Text.AlignVCenter
                text: grid.headings[headingCell.column] ?? ""
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }

    TableView {
        id: table
        objectName: "gridTable"
        anchors.left: pinned.right
        anchors.right: parent.right
        anchors.top: heading.bottom
        anchors.bottom: parent.bottom
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        // Column 0 is drawn by the pinned column.
        columnWidthProvider: column => column === 0 ? 0 : grid.widthOf(column)
        rowHeightProvider: () => grid.rowHeight
        transform: Scale { origin.x: table.width / 2; xScale: grid.mirrored ? -1 : 1 }
        ScrollBar.horizontal: ScrollBar { }
        ScrollBar.vertical: ScrollBar { }
    }
}
