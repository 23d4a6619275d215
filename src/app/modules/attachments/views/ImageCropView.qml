pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Cropping one image: the image fitted to the page with the crop area over it, moved by
// dragging inside it and sized by its corner handles; the aspect presets lock the area's
// ratio ("حر" frees it). "تم" goes back with the area in the image's pixels; the back button
// goes back with nothing.
Page {
    id: page
    objectName: "ImageCropView"
    required property ImageCropSession controller

    // The crop area in the image's pixels, and its locked ratio (0: free).
    property real cropX: 0
    property real cropY: 0
    property real cropWidth: controller.imageWidth
    property real cropHeight: controller.imageHeight
    property real ratio: 0

    readonly property real scale: Math.min(stage.width / Math.max(1, controller.imageWidth), stage.height / Math.max(1, controller.imageHeight))
    readonly property real originX: (stage.width - controller.imageWidth * scale) / 2
    readonly property real originY: (stage.height - controller.imageHeight * scale) / 2

    // The largest area of `wanted` ratio centred on the image (the whole image when free).
    function applyRatio(wanted: real) {
        ratio = wanted
        const w = controller.imageWidth
        const h = controller.imageHeight
        if (wanted <= 0)
            return
        let cw = w
        let ch = w / wanted
        if (ch > h) {
            ch = h
            cw = h * wanted
        }
        cropWidth = cw
        cropHeight = ch
        cropX = (w - cw) / 2
        cropY = (h - ch) / 2
    }

    // Moves the area by (dx, dy) image pixels, kept on the image.
    function moveBy(dx: real, dy: real) {
        cropX = Math.max(0, Math.min(controller.imageWidth - cropWidth, cropX + dx))
        cropY = Math.max(0, Math.min(controller.imageHeight - cropHeight, cropY + dy))
    }

    // Resizes from the bottom corner by (dx, dy) image pixels, at least 16 pixels, kept on
    // the image and to the locked ratio.
    function resizeBy(dx: real, dy: real) {
        let cw = Math.max(16, Math.min(controller.imageWidth - cropX, cropWidth + dx))
        let ch = Math.max(16, Math.min(controller.imageHeight - cropY, cropHeight + dy))
        if (ratio > 0) {
            ch = cw / ratio
            if (cropY + ch > controller.imageHeight) {
                ch = controller.imageHeight - cropY
                cw = ch * ratio
            }
        }
        cropWidth = cw
        cropHeight = ch
    }

    background: Rectangle { color: AppTheme.current.inverseSurface }

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            title: page.controller.title
            customBack: true
            onBackRequested: page.controller.cancel()
            AppButton {
                objectName: "cropDone"
                kind: AppButton.Text
                text: "تم"
                onClicked: page.controller.finish(page.cropX, page.cropY, page.cropWidth, page.cropHeight)
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        Item {
            id: stage
            Layout.fillWidth: true
            Layout.fillHeight: true

            Image {
                x: page.originX
                y: page.originY
                width: page.controller.imageWidth * page.scale
                height: page.controller.imageHeight * page.scale
                source: page.controller.source
                sourceSize.width: Math.min(2048, page.controller.imageWidth)
                fillMode: Image.Stretch
                asynchronous: true
            }

            Rectangle {
                id: area
                objectName: "cropArea"
                x: page.originX + page.cropX * page.scale
                y: page.originY + page.cropY * page.scale
                width: page.cropWidth * page.scale
                height: page.cropHeight * page.scale
                color: "transparent"
                border.color: AppTheme.current.onInverseSurface
                border.width: 2

                MouseArea {
                    anchors.fill: parent
                    property point last
                    onPressed: mouse => last = Qt.point(mouse.x, mouse.y)
                    onPositionChanged: mouse => page.moveBy((mouse.x - last.x) / page.scale, (mouse.y - last.y) / page.scale)
                }
                Rectangle {
                    objectName: "cropHandle"
                    width: 24
                    height: 24
                    radius: 12
                    x: parent.width - width / 2
                    y: parent.height - height / 2
                    color: AppTheme.current.primaryColor
                    border.color: AppTheme.current.onPrimary
                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -8
                        property point last
                        onPressed: mouse => last = mapToItem(stage, mouse.x, mouse.y)
                        onPositionChanged: mouse => {
                            const now = mapToItem(stage, mouse.x, mouse.y)
                            page.resizeBy((now.x - last.x) / page.scale, (now.y - last.y) / page.scale)
                            last = now
                        }
                    }
                }
            }
        }

        Flow {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: page.controller.presets
                delegate: AppButton {
                    required property var modelData
                    objectName: "cropPreset"
                    kind: AppButton.Custom
                    customFill: page.ratio === modelData.ratio ? AppTheme.current.primaryColor : AppTheme.current.surface
                    customForeground: page.ratio === modelData.ratio ? AppTheme.current.onPrimary : AppTheme.current.onSurface
                    radius: 18
                    text: modelData.label
                    onClicked: page.applyRatio(modelData.ratio)
                }
            }
        }
    }
}
