import QtQuick
import Qalvorin

// The frosted card of the sign-in and sign-up forms: as wide as the screen and 70 % of its
// height, whatever the form holds (a long form scrolls inside). It fades in while sliding up
// from 100 below its place when first shown.
Item {
    id: card
    default property alias form: inner.data
    property real screenHeight: Window.window ? Window.window.height : 700

    width: parent ? parent.width : 400
    height: screenHeight * 0.7
    opacity: 0

    Rectangle {
        id: frame
        anchors.fill: parent
        radius: 20
        border.width: 2
        border.color: AppTheme.current.glassBorder
        gradient: Gradient {
            GradientStop { position: 0; color: AppTheme.current.glassTop }
            GradientStop { position: 1; color: AppTheme.current.glassBottom }
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        anchors.margins: 16
        contentWidth: width
        contentHeight: Math.max(height, inner.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        Column {
            id: inner
            width: scroller.width
            y: Math.max(0, (scroller.height - implicitHeight) / 2)
            spacing: 16
        }
    }

    transform: Translate { id: shift; y: 100 }
    ParallelAnimation {
        running: true
        NumberAnimation { target: card; property: "opacity"; from: 0; to: 1; duration: 800; easing.type: Easing.OutCubic }
        NumberAnimation { target: shift; property: "y"; from: 100; to: 0; duration: 800; easing.type: Easing.OutCubic }
    }
}
