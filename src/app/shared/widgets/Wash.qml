import QtQuick

// A faint fill of an accent colour under a shape's content: the washed badges of cards and
// rows, the track of a progress bar, a tinted outline. Put it first inside a transparent
// shape and give it the shape's radius.
Rectangle {
    anchors.fill: parent
    opacity: 0.1
}
