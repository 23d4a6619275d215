import QtQuick

// A card of the invoice editor entering after `delay` ms: it fades in while rising from 100
// below its place over 800 ms, easing out, with 25 of space below it.
Item {
    id: section
    property int delay: 0
    default property alias content: holder.data

    implicitHeight: holder.childrenRect.height + 25

    Item {
        id: holder
        width: section.width
        height: childrenRect.height
        opacity: 0
        transform: Translate { id: shift; y: 100 }
    }
    SequentialAnimation {
        running: true
        PauseAnimation { duration: section.delay }
        ParallelAnimation {
            NumberAnimation { target: holder; property: "opacity"; to: 1; duration: 800; easing.type: Easing.OutCubic }
            NumberAnimation { target: shift; property: "y"; to: 0; duration: 800; easing.type: Easing.OutCubic }
        }
    }
}
