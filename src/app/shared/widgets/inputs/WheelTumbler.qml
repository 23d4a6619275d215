pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import Qalvorin

// A tumbler that a desktop user turns as well as drags: each notch of the mouse wheel moves it
// one row (down: the next), a click on a row above or below the middle one brings that row to
// the middle, and once clicked the arrow keys move it.
Tumbler {
    id: wheel

    focusPolicy: Qt.StrongFocus

    // `rows` rows on from the current one, round the wheel when it wraps.
    function turn(rows: int) {
        if (count === 0 || rows === 0)
            return
        const next = currentIndex + rows
        currentIndex = wrap ? ((next % count) + count) % count : Math.max(0, Math.min(count - 1, next))
    }

    WheelHandler {
        // The notches' eighths of a degree not yet turned into rows.
        property real pending: 0
        acceptedDevices: PointerDevice.Mouse | PointerDevice.TouchPad
        onWheel: event => {
            pending += event.angleDelta.y
            const rows = Math.trunc(pending / 120)
            pending -= rows * 120
            wheel.turn(-rows)
        }
    }

    // The rows as the style draws them, each brought to the middle by a click.
    delegate: Label {
        id: row
        required property var modelData
        required property int index
        text: modelData
        font: wheel.font
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2)
        TapHandler {
            onTapped: {
                wheel.forceActiveFocus()
                wheel.currentIndex = row.index
            }
        }
    }
}
