pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The composer's photos: the heading with their number, the chips that add one from the
// gallery or the camera, and the strip of thumbnails, or a box saying there are none yet.
ColumnLayout {
    id: section
    // A list model with the roles `source` and `path`, and a `count`.
    required property var images
    signal pickRequested()
    signal captureRequested()
    signal removeRequested(int index)
    signal editRequested(int index)
    signal moveRequested(int from, int slot)

    readonly property int count: images ? images.count : 0
    spacing: 12

    Label {
        objectName: "imagesHeading"
        text: "المرفقات (" + section.count + ")"
        font.pixelSize: 18
        font.bold: true
        textFormat: Text.PlainText
    }
    RowLayout {
        spacing: 12
        AppButton {
            objectName: "addImageChip"
            kind: AppButton.Custom
            customFill: AppTheme.current.cardColor
            customForeground: AppTheme.current.primaryColor
            customBorder: AppTheme.current.dividerColor
            radius: 20
            iconName: "photo_library"
            text: "إضافة صورة"
            onClicked: section.pickRequested()
        }
        AppButton {
            objectName: "cameraChip"
            kind: AppButton.Custom
            customFill: AppTheme.current.cardColor
            customForeground: AppTheme.current.primaryColor
            customBorder: AppTheme.current.dividerColor
            radius: 20
            iconName: "photo_camera"
            text: "الكاميرا"
            onClicked: section.captureRequested()
        }
    }
    Rectangle {
        objectName: "emptyImagesBox"
        visible: section.count === 0
        Layout.fillWidth: true
        implicitHeight: 110
        radius: 16
        color: AppTheme.current.readOnlyFill
        border.color: AppTheme.current.dividerColor
        Label {
            anchors.centerIn: parent
            text: "لا توجد صور مضافة بعد"
            color: AppTheme.current.hintColor
            textFormat: Text.PlainText
        }
    }
    AttachmentImageStrip {
        objectName: "imageStrip"
        visible: section.count > 0
        Layout.fillWidth: true
        Layout.preferredHeight: 140
        images: section.images
        onRemoveRequested: index => section.removeRequested(index)
        onEditRequested: index => section.editRequested(index)
        onMoveRequested: (from, slot) => section.moveRequested(from, slot)
    }
}
