import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A metric: label and value on one row, a progress bar in the colour under it. The value is
// in the body text, readable on the card in both themes; the bar carries the colour.
ColumnLayout {
    id: metric
    property string label: ""
    property string value: ""
    property real progress: 0
    property color color: AppTheme.current.primaryColor

    spacing: 6
    RowLayout {
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: metric.label; opacity: 0.7; elide: Text.ElideRight }
        Label { objectName: "metricValue"; text: metric.value; font.bold: true; color: AppTheme.current.bodyTextColor }
    }
    Rectangle {
        Layout.fillWidth: true
        implicitHeight: 5
        radius: 4
        color: "transparent"
        Wash { radius: 4; color: metric.color; opacity: 0.2 }
        Rectangle {
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width * Math.max(0, Math.min(1, metric.progress))
            radius: 4
            color: metric.color
        }
    }
}
