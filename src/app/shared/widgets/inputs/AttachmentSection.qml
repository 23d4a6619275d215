import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The attachment of a form, in one of three faces: the picked local file, else the stored
// image at `imageUrl`, else the picker. The picker emits pickRequested (not while `busy`);
// the viewer's close button emits removeRequested (also while busy).
Item {
    id: section
    property string pickedFile: ""
    property string imageUrl: ""
    property bool busy: false
    signal pickRequested()
    signal removeRequested()

    readonly property string face: pickedFile !== "" ? "file" : imageUrl !== "" ? "url" : "picker"
    readonly property string source: face === "file" ? (pickedFile.indexOf(":/") > 0 || pickedFile.startsWith("file:") ? pickedFile : "file://" + pickedFile)
                                                     : imageUrl

    implicitWidth: 300
    implicitHeight: face === "picker" ? picker.implicitHeight : 220

    Rectangle {
        id: picker
        objectName: "attachmentPicker"
        visible: section.face === "picker"
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: pickerColumn.implicitHeight + 40
        radius: 16
        color: "transparent"
        border.width: 2
        border.color: AppTheme.current.dividerColor
        ColumnLayout {
            id: pickerColumn
            anchors.centerIn: parent
            width: parent.width - 32
            spacing: 6
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                visible: !section.busy
                name: "add_photo_alternate"
                size: 50
                color: AppTheme.current.primaryColor
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: section.busy
                visible: running
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("add_attachment")
                font.bold: true
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: Tr.t("optional_attach_receipt_or_document")
                color: AppTheme.current.hintColor
            }
        }
        MouseArea {
            anchors.fill: parent
            enabled: !section.busy
            cursorShape: Qt.PointingHandCursor
            onClicked: section.pickRequested()
        }
    }

    Item {
        id: viewer
        objectName: "attachmentViewer"
        visible: section.face !== "picker"
        anchors.fill: parent
        Rectangle {
            anchors.fill: parent
            radius: 16
            color: AppTheme.current.dividerColor
            visible: image.status !== Image.Ready
            BusyIndicator {
                anchors.centerIn: parent
                running: image.status === Image.Loading
                visible: running
            }
            AppIcon {
                anchors.centerIn: parent
                visible: image.status === Image.Error
                name: "broken_image"
                size: 48
                color: AppTheme.current.hintColor
            }
        }
        Image {
            id: image
            anchors.fill: parent
            source: section.face === "picker" ? "" : section.source
            // Whole and in its own proportions.
            fillMode: Image.PreserveAspectFit
            asynchronous: true
            clip: true
        }
        RoundButton {
            objectName: "removeAttachment"
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 8
            width: 36
            height: 36
            radius: 18
            background: Rectangle { radius: 18; color: AppTheme.current.scrim }
            contentItem: AppIcon { name: "close"; size: 20; color: AppTheme.current.onBrand }
            ToolTip.visible: hovered
            ToolTip.text: Tr.t("remove_image")
            onClicked: section.removeRequested()
        }
    }
}
