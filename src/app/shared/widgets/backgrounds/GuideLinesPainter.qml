import QtQuick

// Three guide lines across the area: a vertical one at 0.2 of the width from the left edge and
// horizontal ones at 0.4 and 0.8 of the height, measured from the left in both directions.
Item {
    id: lines
    property color lineColor

    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true
    Rectangle { x: lines.width * 0.2; width: 1; height: lines.height; color: lines.lineColor }
    Rectangle { y: lines.height * 0.4; width: lines.width; height: 1; color: lines.lineColor }
    Rectangle { y: lines.height * 0.8; width: lines.width; height: 1; color: lines.lineColor }
}
