pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The accounting assistant: the conversation (the welcome first), the typing indicator while
// a reply is awaited, and the question field with its send button. Replies are shown as plain
// text, never as markup.
Page {
    id: page
    objectName: "ChatBotScreen"
    required property ChatBotController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    LayoutMirroring.enabled: Tr.rightToLeft
    LayoutMirroring.childrenInherit: true

    // The welcome joins after the first frame, and the list comes in.
    Timer {
        interval: 0
        running: true
        onTriggered: {
            page.controller.addWelcomeMessage()
            entrance.start()
        }
    }
    Timer {
        id: followEnd
        interval: 0
        onTriggered: list.positionViewAtEnd()
    }

    header: ToolBar {
        height: 64
        background: Rectangle {
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: AppTheme.current.brandTeal }
                GradientStop { position: 1; color: AppTheme.current.brandIndigo }
            }
        }
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            spacing: 8
            BackButton {
                objectName: "chatBack"
                iconColor: AppTheme.current.onBrand
                onClicked: Router.back()
            }
            Rectangle {
                Layout.preferredWidth: 40
                Layout.preferredHeight: 40
                radius: 20
                color: AppTheme.current.onBrandWash
                AppIcon { anchors.centerIn: parent; name: "smart_toy"; color: AppTheme.current.onBrand }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label {
                    Layout.fillWidth: true
                    text: Tr.t("My Accounting Assistant")
                    color: AppTheme.current.onBrand
                    font.pixelSize: 18
                    font.bold: true
                    elide: Text.ElideRight
                }
                RowLayout {
                    spacing: 4
                    Rectangle { width: 8; height: 8; radius: 4; color: AppTheme.current.success }
                    Label { text: Tr.t("Online"); color: AppTheme.current.onBrand; font.pixelSize: 12 }
                }
            }
            IconButton {
                objectName: "chatInfo"
                iconName: "info_outline"
                iconColor: AppTheme.current.onBrand
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("Assistant Information")
                onClicked: infoDialog.open()
            }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 8

        // What the assistant is for.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: infoRow.implicitHeight + 24
            radius: 14
            color: AppTheme.current.cardColor
            border.color: AppTheme.current.dividerColor
            RowLayout {
                id: infoRow
                anchors.fill: parent
                anchors.margins: 12
                spacing: 12
                AppIcon { name: "psychology"; size: 32; color: AppTheme.current.brandTeal }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: Tr.t("Specialized Smart Assistant")
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    Label {
                        Layout.fillWidth: true
                        text: Tr.t("Ready to answer all your accounting inquiries")
                        color: AppTheme.current.hintColor
                        wrapMode: Text.Wrap
                    }
                }
                Rectangle { width: 10; height: 10; radius: 5; color: AppTheme.current.success }
            }
        }

        ListView {
            id: list
            objectName: "chatMessages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 10
            model: page.controller.messages
            opacity: 0
            ScrollBar.vertical: ScrollBar {}
            onCountChanged: followEnd.restart()

            transform: Translate { id: slide; y: 0 }

            delegate: Item {
                id: row
                required property int index
                required property string content
                required property bool isUser
                width: ListView.view.width
                implicitHeight: bubbleRow.implicitHeight
                scale: 0
                opacity: Math.max(0, Math.min(1, scale))
                Component.onCompleted: grow.start()
                NumberAnimation {
                    id: grow
                    target: row
                    property: "scale"
                    to: 1
                    duration: 400 + 100 * Math.min(row.index, 10)
                    easing.type: Easing.OutBack
                }

                RowLayout {
                    id: bubbleRow
                    width: parent.width
                    layoutDirection: row.isUser ? Qt.RightToLeft : Qt.LeftToRight // mirrored in Arabic
                    spacing: 8
                    Rectangle {
                        Layout.alignment: Qt.AlignTop
                        Layout.preferredWidth: 32
                        Layout.preferredHeight: 32
                        radius: 16
                        color: row.isUser ? AppTheme.current.brandIndigo : AppTheme.current.brandTeal
                        AppIcon {
                            anchors.centerIn: parent
                            size: 20
                            name: row.isUser ? "person" : "smart_toy"
                            color: AppTheme.current.onBrand
                        }
                    }
                    Rectangle {
                        id: bubble
                        Layout.maximumWidth: row.width * 0.75
                        implicitWidth: Math.min(row.width * 0.75, Math.max(body.implicitWidth, stamp.implicitWidth) + 28)
                        implicitHeight: bubbleColumn.implicitHeight + 20
                        radius: 16
                        color: AppTheme.current.cardColor
                        border.color: row.isUser ? "transparent" : AppTheme.current.dividerColor
                        gradient: row.isUser ? userGradient : null
                        Gradient {
                            id: userGradient
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: AppTheme.current.brandTeal }
                            GradientStop { position: 1; color: AppTheme.current.brandIndigo }
                        }
                        ColumnLayout {
                            id: bubbleColumn
                            anchors.fill: parent
                            anchors.margins: 10
                            anchors.leftMargin: 14
                            anchors.rightMargin: 14
                            spacing: 4
                            Label {
                                id: body
                                Layout.fillWidth: true
                                text: row.content
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: row.isUser ? AppTheme.current.onBrand : AppTheme.current.bodyTextColor
                            }
                            RowLayout {
                                id: stamp
                                spacing: 4
                                AppIcon {
                                    name: "schedule"
                                    size: 12
                                    color: row.isUser ? AppTheme.current.onBrand : AppTheme.current.hintColor
                                }
                                Label {
                                    text: page.controller.listTime
                                    font.pixelSize: 11
                                    color: row.isUser ? AppTheme.current.onBrand : AppTheme.current.hintColor
                                }
                                AppIcon {
                                    visible: row.isUser
                                    name: "done_all"
                                    size: 14
                                    color: AppTheme.current.onBrand
                                }
                            }
                        }
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }

        // While a reply is awaited.
        RowLayout {
            objectName: "chatTyping"
            visible: page.controller.isTyping
            spacing: 8
            BusyIndicator { Layout.preferredWidth: 24; Layout.preferredHeight: 24; running: parent.visible }
            Label {
                text: Tr.t("The assistant is typing")
                font.italic: true
                color: AppTheme.current.hintColor
            }
            Repeater {
                model: 3
                delegate: Rectangle {
                    id: dot
                    required property int index
                    width: 6
                    height: 6
                    radius: 3
                    color: AppTheme.current.hintColor
                    SequentialAnimation on opacity {
                        running: page.controller.isTyping
                        loops: Animation.Infinite
                        NumberAnimation { from: 0.3; to: 1; duration: (600 + 150 * dot.index) / 2 }
                        NumberAnimation { from: 1; to: 0.3; duration: (600 + 150 * dot.index) / 2 }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            ScrollView {
                Layout.fillWidth: true
                Layout.maximumHeight: 120
                MultiLineArea {
                    id: input
                    objectName: "chatInput"
                    placeholderText: Tr.t(page.controller.questionHintKey)
                    wrapMode: TextEdit.Wrap
                    horizontalAlignment: Tr.rightToLeft ? TextEdit.AlignRight : TextEdit.AlignLeft
                    text: page.controller.draft
                    onTextChanged: if (page.controller.draft !== text) page.controller.draft = text
                    Keys.onReturnPressed: event => {
                        if (event.modifiers & Qt.ShiftModifier) {
                            event.accepted = false
                            return
                        }
                        page.controller.sendMessage()
                    }
                    Keys.onEnterPressed: page.controller.sendMessage()
                }
            }
            RoundButton {
                id: sendButton
                objectName: "chatSend"
                Layout.preferredWidth: 52
                Layout.preferredHeight: 52
                enabled: page.controller.canSend
                scale: enabled ? 1 : 0.9
                background: Rectangle {
                    radius: width / 2
                    color: sendButton.enabled ? AppTheme.current.brandTeal : AppTheme.current.dividerColor
                }
                contentItem: AppIcon {
                    name: page.controller.isTyping ? "hourglass_empty" : "send"
                    followsReadingDirection: true
                    color: AppTheme.current.onBrand
                }
                onClicked: page.controller.sendMessage()
            }
        }
    }

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: list; property: "opacity"; from: 0; to: 1; duration: 600; easing.type: Easing.InQuad }
        NumberAnimation { target: slide; property: "y"; from: list.height * 0.3; to: 0; duration: 800; easing.type: Easing.OutCubic }
    }

    AppDialog {
        id: infoDialog
        objectName: "chatInfoDialog"
        anchors.centerIn: parent
        width: Math.min(420, page.width - 48)
        modal: true
        title: Tr.t("About the Assistant")
        standardButtons: Dialog.NoButton
        ColumnLayout {
            width: parent.width
            spacing: 12
            AppIcon { name: "info"; color: AppTheme.current.brandTeal; size: 32 }
            Label {
                Layout.fillWidth: true
                text: Tr.t(page.controller.aboutKey)
                wrapMode: Text.Wrap
            }
            AppButton {
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("OK")
                onClicked: infoDialog.close()
            }
        }
    }
}
