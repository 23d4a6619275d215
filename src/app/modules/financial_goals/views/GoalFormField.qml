import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A labelled field of the goal forms over a form field kept in C++. A `picked` field cannot
// be typed in: a tap asks for the picker (pickRequested).
ColumnLayout {
    id: root
    property string label: ""
    property string hint: ""
    property string icon: ""
    property bool numeric: false
    property bool picked: false
    property FormTextField field: null
    signal pickRequested()

    Layout.fillWidth: true
    spacing: 6

    Label {
        Layout.topMargin: 8
        text: root.label
        font.pixelSize: 14
        font.bold: true
    }
    BoundTextField {
        objectName: "input"
        Layout.fillWidth: true
        field: root.field
        placeholderText: root.hint
        leadingIcon: root.icon
        readOnly: root.picked
        inputMethodHints: root.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone

        MouseArea {
            anchors.fill: parent
            visible: root.picked
            cursorShape: Qt.PointingHandCursor
            onClicked: root.pickRequested()
        }
    }
}
