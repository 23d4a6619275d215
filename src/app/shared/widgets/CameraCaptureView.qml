pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtMultimedia
import Qalvorin

// One photo: the live preview filling a black page, a close button, the shutter and, with
// several cameras, a switch. The page goes back with the photo's path, or with nothing.
Page {
    id: page
    objectName: "CameraCaptureView"
    required property CameraCaptureController controller

    background: Rectangle { color: AppTheme.current.cameraBackground }

    Component.onCompleted: {
        page.controller.session.setVideoOutput(preview)
        page.controller.start()
    }

    VideoOutput {
        id: preview
        anchors.fill: parent
        fillMode: VideoOutput.PreserveAspectCrop
        visible: page.controller.session.ready
    }

    BusyIndicator {
        anchors.centerIn: parent
        running: !page.controller.session.ready
        visible: running
        Material.accent: AppTheme.current.onCamera
    }

    component CameraButton: RoundButton {
        id: control
        property string iconName: ""
        property real diameter: 50
        implicitWidth: diameter
        implicitHeight: diameter
        padding: 0
        focusPolicy: Qt.NoFocus
        background: Rectangle {
            radius: width / 2
            color: AppTheme.current.cameraControl
        }
        contentItem: AppIcon {
            name: control.iconName
            size: control.diameter / 2
            color: AppTheme.current.onCamera
        }
    }

    CameraButton {
        objectName: "closeCameraButton"
        iconName: "close"
        x: 20
        y: 40
        onClicked: page.controller.cancel()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        spacing: 30
        layoutDirection: Qt.LeftToRight

        Item { width: 60; height: 60 }

        Item {
            width: 70
            height: 70
            anchors.verticalCenter: parent.verticalCenter
            Rectangle {
                objectName: "shutterButton"
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.color: AppTheme.current.onCamera
                border.width: 4
                visible: !page.controller.busy
                Rectangle {
                    anchors.fill: parent
                    anchors.margins: 8
                    radius: width / 2
                    color: AppTheme.current.onCamera
                }
                MouseArea {
                    anchors.fill: parent
                    enabled: page.controller.session.ready && !page.controller.busy
                    onClicked: page.controller.shoot()
                }
            }
            BusyIndicator {
                anchors.centerIn: parent
                running: page.controller.busy
                visible: running
                Material.accent: AppTheme.current.onCamera
            }
        }

        Item {
            width: 60
            height: 60
            anchors.verticalCenter: parent.verticalCenter
            CameraButton {
                anchors.centerIn: parent
                diameter: 60
                iconName: "flip_camera_android"
                visible: page.controller.canSwitch
                onClicked: page.controller.switchCamera()
            }
        }
    }
}
