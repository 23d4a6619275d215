import QtQuick
import QtQuick.Controls
import Qalvorin

// The diagnostic page: a progress ring while loading, then one row per text.
Page {
    id: page
    objectName: "TestView"
    required property TestController controller

    header: AppToolBar {
        Row {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label { anchors.verticalCenter: parent.verticalCenter; text: "Test View"; font.bold: true }
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status
        Label {
            anchors.centerIn: parent
            visible: page.controller.items.length === 0
            text: "No data available"
        }
        ListView {
            objectName: "testList"
            anchors.fill: parent
            model: page.controller.items
            delegate: ItemDelegate {
                required property string modelData
                width: ListView.view ? ListView.view.width : 0
                text: modelData
            }
        }
    }
}
