import QtQuick
import Qalvorin

// The floating round button that opens the chat assistant: it breathes, a ring ripples out
// behind it, and a press shrinks and turns it. A tap opens "/chatbot" 200 ms later.
Item {
    id: chat
    property bool pressed: false
    property real pulse
    property real ripple
    property real turn: 0

    width: 70
    height: 70

    SequentialAnimation on pulse {
        loops: Animation.Infinite
        NumberAnimation { from: 1; to: 1.08; duration: 2000; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1.08; to: 1; duration: 2000; easing.type: Easing.InOutQuad }
    }
    NumberAnimation on ripple {
        loops: Animation.Infinite
        from: 0; to: 1; duration: 1500; easing.type: Easing.OutQuad
    }
    NumberAnimation {
        id: turnAnimation
        target: chat
        property: "turn"
        duration: 300
        easing.type: Easing.InOutQuad
    }
    function rotateTo(value: real) {
        turnAnimation.stop()
        turnAnimation.to = value
        turnAnimation.start()
    }

    // The ripple ring.
    Rectangle {
        anchors.centerIn: parent
        width: 70
        height: 70
        radius: 35
        color: "transparent"
        border.width: 3
        border.color: AppTheme.current.brandTeal
        scale: 1 + 0.6 * chat.ripple
        opacity: 1 - chat.ripple
    }

    Rectangle {
        id: body
        objectName: "chatButtonBody"
        anchors.fill: parent
        radius: 35
        scale: chat.pressed ? 0.9 : chat.pulse
        rotation: chat.turn * 180 / Math.PI
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.current.brandTeal }
            GradientStop { position: 1; color: AppTheme.current.mint }
        }
        AppIcon { anchors.centerIn: parent; name: "smart_toy"; size: 32; color: AppTheme.current.onBrand }
        Rectangle {
            x: parent.width - 22
            y: 8
            width: 10
            height: 10
            radius: 5
            color: AppTheme.current.gain
        }
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onPressed: { chat.pressed = true; chat.rotateTo(0.1) }
        onCanceled: { chat.pressed = false; chat.rotateTo(0) }
        onClicked: {
            chat.pressed = true
            chat.rotateTo(0.1)
            openTimer.start()
        }
    }
    Timer {
        id: openTimer
        interval: 200
        onTriggered: {
            Router.toNamed("/chatbot")
            releaseTimer.start()
        }
    }
    Timer {
        id: releaseTimer
        interval: 100
        onTriggered: { chat.pressed = false; chat.rotateTo(0) }
    }
}
