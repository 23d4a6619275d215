pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The attachment composer: what the attachment is linked to, its title, the rich-text editor
// with its toolbar, the photos in a strip that reorders by dragging, and the preview and save
// buttons. Everything it shows and does belongs to the controller.
Page {
    id: page
    objectName: "AttachmentListView"
    required property AttachmentsController controller

    background: HomeBackground { }

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            title: "إنشاء مرفق"
        }
    }

    Flickable {
        id: scroller
        objectName: "composerScroller"
        anchors.fill: parent
        contentWidth: width
        contentHeight: rise.implicitHeight + 100
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        RiseIn {
            id: rise
            width: Math.min(scroller.width - 32, 760)
            x: (scroller.width - width) / 2
            y: 16
            distance: 30

            ColumnLayout {
                width: rise.width
                spacing: 0

                // What the attachment is linked to.
                Rectangle {
                    objectName: "linkedInfoCard"
                    Layout.fillWidth: true
                    implicitHeight: linked.implicitHeight + 24
                    radius: 16
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor
                    RowLayout {
                        id: linked
                        anchors.fill: parent
                        anchors.margins: 12
                        spacing: 12
                        Rectangle {
                            implicitWidth: 40
                            implicitHeight: 40
                            radius: 20
                            color: AppTheme.current.primaryWash
                            AppIcon {
                                anchors.centerIn: parent
                                name: "link"
                                color: AppTheme.current.primaryColor
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                text: "المرتبط بـ"
                                color: AppTheme.current.hintColor
                                textFormat: Text.PlainText
                            }
                            Label {
                                Layout.fillWidth: true
                                text: ""
                                font.bold: true
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                            }
                        }
                    }
                }

                BoundTextField {
                    objectName: "documentTitleField"
                    Layout.fillWidth: true
                    Layout.topMargin: 30
                    field: page.controller.titleController
                    leadingIcon: "title"
                    placeholderText: "عنوان المستند..."
                    font.pixelSize: 20
                    font.bold: true
                }

                // The editor: the toolbar over the text.
                Rectangle {
                    objectName: "editorSection"
                    Layout.fillWidth: true
                    Layout.topMargin: 20
                    implicitHeight: Math.max(400, editorColumn.implicitHeight)
                    radius: 16
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor
                    ColumnLayout {
                        id: editorColumn
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 0
                        AttachmentEditorToolbar {
                            Layout.fillWidth: true
                            document: page.controller.editorController
                            editor: editorArea
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            implicitHeight: 1
                            color: AppTheme.current.dividerColor
                        }
                        MultiLineArea {
                            id: editorArea
                            objectName: "editorArea"
                            Layout.fillWidth: true
                            Layout.minimumHeight: 340
                            textFormat: TextEdit.RichText
                            wrapMode: TextEdit.Wrap
                            padding: 20
                            font.pixelSize: 17
                            font.letterSpacing: 0.5
                            selectByMouse: true
                            persistentSelection: true
                            background: null
                            Component.onCompleted: page.controller.editorController.textDocument = textDocument
                        }
                    }
                }

                AttachmentImagesSection {
                    Layout.fillWidth: true
                    Layout.topMargin: 30
                    images: page.controller.images
                    onPickRequested: page.controller.pickImage()
                    onCaptureRequested: page.controller.captureImage()
                    onRemoveRequested: index => page.controller.removeImage(index)
                    onEditRequested: index => page.controller.editImage(index)
                    onMoveRequested: (from, slot) => page.controller.reorderImages(from, slot)
                }
            }
        }
    }

    footer: ColumnLayout {
        spacing: 0
        // An upload in doubt, until the user settles it: above the save button, in sight
        // however far the composer is scrolled.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            Layout.margins: 8
            notice: page.controller.changeNotice
        }
        AttachmentActionsBar {
            Layout.fillWidth: true
            loading: page.controller.isLoading
            onPreviewRequested: page.controller.previewPdf()
            onSaveRequested: page.controller.saveAttachment()
        }
    }
}
