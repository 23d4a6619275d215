import QtQuick

// Shows its content fading in while rising from 100 below its place, over `duration` ms,
// when first shown, after `delay` ms. The content takes the holder's width.
Item {
    id: rise
    property int duration: 500
    property int delay: 0
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: rise.width
        height: rise.height
        opacity: 0
        transform: Translate { id: shift; y: 100 }
    }
    onVisibleChanged: if (visible) entrance.restart()
    SequentialAnimation {
        id: entrance
        running: true
        PauseAnimation { duration: Math.max(0, rise.delay) }
        ParallelAnimation {
            NumberAnimation { target: holder; property: "opacity"; from: 0; to: 1; duration: rise.duration; easing.type: Easing.OutCubic }
            NumberAnimation { target: shift; property: "y"; from: 100; to: 0; duration: rise.duration; easing.type: Easing.OutCubic }
        }
    }
}
