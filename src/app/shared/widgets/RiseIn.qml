import QtQuick

// Shows its content fading in while sliding from `distance` below its place (above it when
// negative), over `duration` ms after `delay` ms, each time it is shown. The content takes
// the holder's width.
Item {
    id: rise
    property int duration: 500
    property int delay: 0
    property real distance: 100
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: rise.width
        height: rise.height
        opacity: 0
        transform: Translate { id: shift; y: rise.distance }
    }
    onVisibleChanged: if (visible) entrance.restart()
    SequentialAnimation {
        id: entrance
        running: true
        PropertyAction { target: holder; property: "opacity"; value: 0 }
        PropertyAction { target: shift; property: "y"; value: rise.distance }
        PauseAnimation { duration: Math.max(0, rise.delay) }
        ParallelAnimation {
            NumberAnimation { target: holder; property: "opacity"; from: 0; to: 1; duration: rise.duration; easing.type: Easing.OutCubic }
            NumberAnimation { target: shift; property: "y"; from: rise.distance; to: 0; duration: rise.duration; easing.type: Easing.OutCubic }
        }
    }
}
