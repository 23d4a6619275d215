import QtQuick
import Qalvorin

// The decorative page background of the dashboard and many screens: guide lines, a turned
// outlined square, a turned bar and a small square, each fading in, over the page colour;
// the screen's content in front. The filled shapes (named "decoration") stay behind nothing
// a user reads: a screen puts what it shows there on a card of its own.
Rectangle {
    id: background
    default property alias content: front.data

    color: AppTheme.current.pageBackground

    Item {
        id: decor
        anchors.fill: parent
        // The shapes stand partly beyond the edges: they are cut there, never drawn over a
        // header, a neighbour or another screen.
        clip: true
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        GuideLinesPainter {
            anchors.fill: parent
            lineColor: AppTheme.current.decorLine
        }
        Rectangle {
            id: outline
            x: -150
            y: -100
            width: 400
            height: 400
            radius: 150
            rotation: -0.2 * 180 / Math.PI
            color: "transparent"
            border.width: 1.5
            border.color: AppTheme.current.decorOutline
            NumberAnimation on opacity { from: 0; to: 1; duration: 2000 }
        }
        Rectangle {
            id: bar
            objectName: "decoration"
            property real slide: 300
            width: 500
            height: 120
            radius: 40
            x: decor.width + 200 - width + slide
            y: decor.height - 50 - height
            rotation: 0.2 * 180 / Math.PI
            color: AppTheme.current.decorBar
            opacity: 0
        }
        Rectangle {
            id: square
            objectName: "decoration"
            property real drop: -40
            width: 80
            height: 80
            radius: 30
            x: decor.width - 40 - width
            y: 150 + drop
            color: AppTheme.current.decorSquare
            opacity: 0
        }
        ParallelAnimation {
            running: true
            NumberAnimation { target: bar; property: "opacity"; from: 0; to: 1; duration: 2000 }
            NumberAnimation { target: bar; property: "slide"; from: 300; to: 0; duration: 2000; easing.type: Easing.OutCubic }
        }
        SequentialAnimation {
            running: true
            PauseAnimation { duration: 500 }
            ParallelAnimation {
                NumberAnimation { target: square; property: "opacity"; from: 0; to: 1; duration: 1500 }
                NumberAnimation { target: square; property: "drop"; from: -40; to: 0; duration: 1500; easing.type: Easing.OutCubic }
            }
        }
    }

    Item {
        id: front
        anchors.fill: parent
    }
}
