import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Stands in for a screen that is not built yet: says so in both languages at once and names
// the route it was opened for, with its parameters.
Page {
    id: page
    objectName: "PlaceholderView"

    // Read once when the screen is built, so a route pushed on top does not change them.
    property string routeName: ""
    property var routeParameters: ({})
    property var routeArguments: null

    Component.onCompleted: {
        routeName = Router.currentRoute
        routeParameters = Router.currentParameters()
        routeArguments = Router.currentArguments()
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "placeholderBack"
                visible: Router.depth > 1
                onClicked: Router.back()
            }
            Label {
                Layout.fillWidth: true
                text: page.routeName
                elide: Text.ElideRight
                font.bold: true
            }
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 480)
        spacing: 12

        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 22
            font.bold: true
            text: "هذه الشاشة لم تُبنَ بعد"
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            text: "This screen is not built yet"
        }
        Label {
            objectName: "placeholderRoute"
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            textFormat: Text.PlainText
            font.family: "monospace"
            text: page.routeName
        }
        Repeater {
            model: Object.keys(page.routeParameters).map(name => name + " = " + page.routeParameters[name])
            Label {
                required property string modelData
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                textFormat: Text.PlainText
                font.family: "monospace"
                text: modelData
            }
        }
    }
}
