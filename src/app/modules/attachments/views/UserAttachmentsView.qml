pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// "My files": the files the user uploaded, one card each (a tap opens the file, or hands its
// address back when the page was opened to choose one; the card's open button always opens
// it). While the list loads a progress ring, after a failed load an error panel with a retry
// button, with no files a folder and a line saying so. The header's add button opens the
// composer; pull the list down to reload it.
Page {
    id: page
    objectName: "UserAttachmentsView"
    required property UserAttachmentsController controller

    background: HomeBackground { }

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 8
            title: "ملفاتي"
            AppButton {
                objectName: "addAttachmentButton"
                anchors.verticalCenter: parent.verticalCenter
                text: "إضافة"
                iconName: "add"
                onClicked: page.controller.addAttachment()
            }
        }
    }

    // Loading.
    BusyIndicator {
        objectName: "attachmentsLoading"
        anchors.centerIn: parent
        visible: page.controller.isLoading
        running: visible
    }

    // The last load failed.
    ColumnLayout {
        objectName: "attachmentsError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: !page.controller.isLoading && page.controller.hasError
        spacing: 16
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 64
            color: AppTheme.current.error
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "حدث خطأ أثناء تحميل البيانات"
            font.pixelSize: 16
        }
        AppButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "إعادة المحاولة"
            iconName: "refresh"
            onClicked: page.controller.reload()
        }
    }

    // No files yet.
    RiseIn {
        objectName: "attachmentsEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        height: emptyColumn.implicitHeight
        visible: !page.controller.isLoading && !page.controller.hasError && list.count === 0
        duration: 800
        distance: 0
        ColumnLayout {
            id: emptyColumn
            width: parent.width
            spacing: 12
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "folder_open"
                size: 80
                color: AppTheme.current.hintColor
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: "لا توجد مرفقات بعد"
                font.pixelSize: 16
                color: AppTheme.current.hintColor
            }
        }
    }

    PullToRefreshListView {
        id: list
        objectName: "attachmentList"
        anchors.fill: parent
        anchors.margins: 16
        visible: !page.controller.isLoading && !page.controller.hasError && count > 0
        spacing: 12
        model: page.controller.attachments
        onRefreshRequested: page.controller.reload()
        ScrollBar.vertical: ScrollBar { }

        delegate: RiseIn {
            id: entry
            required property int index
            required property string fileName
            required property string date
            required property string fullUrl
            objectName: "attachmentCard"
            width: ListView.view.width
            height: card.implicitHeight
            duration: 800
            delay: index * 50
            distance: 40

            BorderedCard {
                id: card
                width: entry.width
                height: entry.height
                implicitHeight: cardRow.implicitHeight + 24

                MouseArea {
                    objectName: "attachmentCardTap"
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: page.controller.pick(entry.index)
                }

                RowLayout {
                    id: cardRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 12
                    Rectangle {
                        Layout.preferredWidth: 48
                        Layout.preferredHeight: 48
                        radius: 12
                        color: AppTheme.current.inputFill
                        AppIcon {
                            anchors.centerIn: parent
                            name: "picture_as_pdf"
                            size: 28
                            color: AppTheme.current.error
                        }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Label {
                            objectName: "attachmentName"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft // the reading direction's start
                            text: entry.fileName
                            textFormat: Text.PlainText
                            maximumLineCount: 1
                            elide: Text.ElideRight
                            font.pixelSize: 15
                            font.bold: true
                        }
                        Label {
                            objectName: "attachmentDate"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: entry.date
                            textFormat: Text.PlainText
                            font.pixelSize: 12
                            color: AppTheme.current.hintColor
                        }
                    }
                    IconButton {
                        objectName: "openAttachmentButton"
                        iconName: "open_in_new"
                        iconColor: AppTheme.current.primaryColor
                        onClicked: page.controller.openFile(entry.fullUrl)
                    }
                }
            }
        }
    }
}
