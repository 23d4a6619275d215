pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtMultimedia
import Qalvorin

// The camera page: the live picture with a framing guide, the torch, the shutter and the
// camera switch. It closes with the invoice extracted from the photo, or with nothing.
// Without a camera it says so and waits while an image file is chosen instead.
Page {
    id: page
    objectName: "ScanInvoiceView"
    required property ScanInvoiceController controller
    readonly property bool torchOn: controller.flashMode === "torch"

    background: Rectangle { color: AppTheme.current.cameraBackground }

    // The guide's rectangle, centred: 0.9 of the width, 0.75 of the height.
    readonly property real frameWidth: width * 0.9
    readonly property real frameHeight: height * 0.75
    readonly property real frameX: (width - frameWidth) / 2
    readonly property real frameY: (height - frameHeight) / 2
    readonly property real frameRadius: 16

    VideoOutput {
        id: preview
        objectName: "scanPreview"
        anchors.fill: parent
        visible: page.controller.isCameraInitialized
        fillMode: VideoOutput.PreserveAspectCrop
        Component.onCompleted: {
            if (page.controller.camera)
                page.controller.camera.setVideoOutput(preview)
        }
    }

    // Before the camera is ready (and while a file is chosen in its place): a spinner.
    Column {
        anchors.centerIn: parent
        width: parent.width - 48
        spacing: 16
        visible: !page.controller.isCameraInitialized
        BusyIndicator {
            objectName: "cameraSpinner"
            anchors.horizontalCenter: parent.horizontalCenter
            running: parent.visible
            Material.accent: AppTheme.current.onCamera
        }
        Label {
            objectName: "noCameraText"
            textFormat: Text.PlainText
            width: parent.width
            visible: page.controller.noCamera
            text: Tr.t("No cameras available on this device.")
            color: AppTheme.current.onCamera
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    // Everything but the frame dimmed, the frame outlined.
    Item {
        anchors.fill: parent
        clip: true
        visible: page.controller.isCameraInitialized

        // The dimming layer: a border wide enough to cover the page around the frame, whose
        // inner edge is the frame's rounded outline.
        Rectangle {
            readonly property real reach: Math.max(page.width, page.height)
            x: page.frameX - reach
            y: page.frameY - reach
            width: page.frameWidth + 2 * reach
            height: page.frameHeight + 2 * reach
            radius: page.frameRadius + reach
            color: "transparent"
            border.width: reach
            border.color: AppTheme.current.cameraDim
        }
        Rectangle {
            objectName: "scanFrame"
            x: page.frameX
            y: page.frameY
            width: page.frameWidth
            height: page.frameHeight
            radius: page.frameRadius
            color: "transparent"
            border.width: 1
            border.color: AppTheme.current.cameraFrame
        }
        Label {
            objectName: "frameHint"
            textFormat: Text.PlainText
            anchors.horizontalCenter: parent.horizontalCenter
            y: page.height / 10
            width: parent.width - 48
            text: Tr.t("Place the invoice inside the frame")
            color: AppTheme.current.onCamera
            font.bold: true
            font.pixelSize: 16
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
        }
    }

    component CameraButton: RoundButton {
        id: button
        property string iconName: ""
        property color iconColor: AppTheme.current.onCamera
        property real diameter: 50
        width: diameter
        height: diameter
        padding: 0
        flat: true
        focusPolicy: Qt.NoFocus
        background: Rectangle { radius: width / 2; color: AppTheme.current.cameraControl }
        contentItem: AppIcon {
            name: button.iconName
            size: button.diameter / 2
            color: button.iconColor
        }
    }

    CameraButton {
        objectName: "closeButton"
        x: 20
        y: 40
        iconName: "close"
        onClicked: Router.back()
    }

    CameraButton {
        objectName: "torchButton"
        x: page.width - width - 20
        y: 40
        iconName: page.torchOn ? "flash_on" : "flash_off"
        iconColor: page.torchOn ? AppTheme.current.torchLit : AppTheme.current.onCamera
        onClicked: page.controller.toggleFlash()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 40
        spacing: 40

        Item { width: 60; height: 60; anchors.verticalCenter: parent.verticalCenter }

        // The shutter: a white disc in a white ring; a spinner while the photo is handled.
        Item {
            objectName: "shutter"
            width: 70
            height: 70
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: "transparent"
                border.width: 4
                border.color: AppTheme.current.onCamera
                visible: !page.controller.isProcessing
                Rectangle {
                    anchors.centerIn: parent
                    width: parent.width - 16
                    height: width
                    radius: width / 2
                    color: AppTheme.current.onCamera
                }
            }
            BusyIndicator {
                anchors.fill: parent
                visible: page.controller.isProcessing
                running: visible
                Material.accent: AppTheme.current.onCamera
            }
            MouseArea {
                anchors.fill: parent
                enabled: !page.controller.isProcessing
                onClicked: page.controller.captureAndProcess()
            }
        }

        CameraButton {
            objectName: "switchCameraButton"
            anchors.verticalCenter: parent.verticalCenter
            diameter: 60
            iconName: "switch_camera"
            onClicked: page.controller.switchCamera()
        }
    }
}
