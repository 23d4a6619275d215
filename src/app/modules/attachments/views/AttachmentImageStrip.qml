pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qalvorin

// The composer's photos in list order (a model with the roles `source` and `path`): a 120 ×
// 120 thumbnail each, with a remove button at its top right and a crop button at its top left.
// Dragging a thumbnail to another place asks to move it there.
ListView {
    id: strip
    required property var images
    signal removeRequested(int index)
    signal editRequested(int index)
    // `slot` counts the places before the entry leaves `from`.
    signal moveRequested(int from, int slot)

    orientation: ListView.Horizontal
    spacing: 8
    clip: true
    interactive: !dragging
    model: images
    property bool dragging: false

    // The slot a dragged entry is dropped in, counted before it leaves `from`.
    function dropSlot(from: int, centre: real): int {
        const rightToLeft = strip.effectiveLayoutDirection === Qt.RightToLeft
        let before = 0
        for (let i = 0; i < strip.count; ++i) {
            if (i === from)
                continue
            const other = strip.itemAtIndex(i)
            const middle = other ? other.mapToItem(strip, other.width / 2, 0).x : 0
            if (!other ? i < from : rightToLeft ? middle > centre : middle < centre)
                ++before
        }
        return before > from ? before + 1 : before
    }

    delegate: Item {
        id: cell
        required property int index
        required property url source
        required property string path
        objectName: "imageTile"
        width: 128
        height: 140

        Item {
            id: tile
            width: 120
            height: 120
            y: 10
            z: dragArea.drag.active ? 2 : 0
            // Remove at the top right and crop at the top left in both directions.
            LayoutMirroring.enabled: false
            LayoutMirroring.childrenInherit: true

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: AppTheme.current.readOnlyFill
                clip: true
                Image {
                    anchors.fill: parent
                    anchors.margins: 1
                    source: cell.source
                    sourceSize.width: 240
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                }
            }
            Rectangle {
                anchors.fill: parent
                radius: 6
                color: "transparent"
                border.color: AppTheme.current.dividerColor
                border.width: 2
            }

            MouseArea {
                id: dragArea
                anchors.fill: parent
                drag.target: tile
                drag.axis: Drag.XAxis
                drag.threshold: 8
                onPressed: strip.dragging = true
                onReleased: {
                    strip.dragging = false
                    if (!drag.active && Math.abs(tile.x) < 8) {
                        tile.x = 0
                        return
                    }
                    const centre = tile.mapToItem(strip, tile.width / 2, 0).x
                    const from = cell.index
                    tile.x = 0
                    strip.moveRequested(from, strip.dropSlot(from, centre))
                }
                onCanceled: {
                    strip.dragging = false
                    tile.x = 0
                }
            }

            RoundButton {
                objectName: "removeImageButton"
                anchors.top: parent.top
                anchors.right: parent.right
                anchors.margins: 4
                width: 30
                height: 30
                padding: 0
                focusPolicy: Qt.NoFocus
                background: Rectangle { radius: 15; color: AppTheme.current.error }
                contentItem: AppIcon { name: "close"; size: 18; color: AppTheme.current.onError }
                onClicked: strip.removeRequested(cell.index)
            }
            RoundButton {
                objectName: "cropImageButton"
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.margins: 4
                width: 30
                height: 30
                padding: 0
                focusPolicy: Qt.NoFocus
                background: Rectangle { radius: 15; color: AppTheme.current.surface }
                contentItem: AppIcon { name: "crop"; size: 18; color: AppTheme.current.onSurface }
                onClicked: strip.editRequested(cell.index)
            }
        }
    }
}
