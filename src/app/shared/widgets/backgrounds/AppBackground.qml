import QtQuick
import QtQuick.Controls
import Qalvorin

// The sign-in screens' backdrop: the brand gradient (teal to indigo) with two soft circles,
// and the screen's content centred and scrollable above it. The circles never scroll.
Page {
    id: background
    default property alias content: column.data
    property alias contentColumn: column

    readonly property color start: AppTheme.current.brandStart
    readonly property color end: AppTheme.current.brandEnd

    background: Item {
        clip: true
        // A vertical gradient turned by 45 degrees runs from the top-left to the bottom-right.
        Rectangle {
            anchors.centerIn: parent
            width: Math.sqrt(parent.width * parent.width + parent.height * parent.height)
            height: width
            rotation: -45
            gradient: Gradient {
                GradientStop { position: 0; color: background.start }
                GradientStop { position: 1; color: background.end }
            }
        }
        // White at 15 %, 100 outside the top-left corner.
        Rectangle {
            x: -100; y: -100
            width: 300; height: 300; radius: 150
            color: AppTheme.current.brandGlow
        }
        // Teal at 20 %, 150 outside the bottom-right corner.
        Rectangle {
            x: parent.width - width + 150; y: parent.height - height + 150
            width: 400; height: 400; radius: 200
            color: AppTheme.current.brandTint
        }
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: scroller.width
            y: Math.max(0, (scroller.height - implicitHeight) / 2)
        }
    }
}
