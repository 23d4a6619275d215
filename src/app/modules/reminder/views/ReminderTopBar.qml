import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The top row of the reminders' screens: the back button, the centred title and, at the other
// side, an optional action (an empty space of the back button's width without one).
AppToolBar {
    id: bar
    property string title: ""
    default property alias trailing: end.data
    signal back()

    RowLayout {
        anchors.fill: parent
        BackButton {
            objectName: "reminderBack"
            onClicked: bar.back()
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: bar.title
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
        }
        Item {
            id: end
            implicitWidth: Math.max(48, childrenRect.width)
            implicitHeight: 48
        }
    }
}
