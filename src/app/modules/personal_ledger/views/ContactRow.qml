import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// One contact of the dashboard: its avatar, its name and its balances (or "settled"). A tap
// opens its statement. It can be swiped from the start edge only; the swipe asks the
// controller to archive the contact, and the row springs back unless the contact leaves.
SwipeDelegate {
    id: row
    required property PersonalLedgerController controller
    required property int index
    required property var contactId
    required property string name
    required property string initial
    required property bool settled
    required property var balances
    readonly property bool rightToLeft: Tr.rightToLeft

    objectName: "contactRow_" + contactId
    padding: 0
    topPadding: 0
    bottomPadding: 0
    opacity: 0
    onClicked: controller.openContactAccount(contactId)

    // Rows rise in one after another.
    Component.onCompleted: entrance.start()
    SequentialAnimation {
        id: entrance
        PauseAnimation { duration: (row.index + 1) * 100 }
        ParallelAnimation {
            NumberAnimation { target: row; property: "opacity"; from: 0; to: 1; duration: 800 }
            NumberAnimation { target: lift; property: "y"; from: 30; to: 0; duration: 800; easing.type: Easing.OutCubic }
        }
    }
    transform: Translate { id: lift }

    // Start to end only: left to right in English, right to left in Arabic.
    swipe.left: row.rightToLeft ? null : strip
    swipe.right: row.rightToLeft ? strip : null
    swipe.onCompleted: controller.requestArchive(contactId)

    Connections {
        target: row.controller
        function onArchiveSettled(id) {
            if (id === row.contactId)
                row.swipe.close()
        }
    }

    Component {
        id: strip
        Rectangle {
            objectName: "archiveStrip"
            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            radius: 12
            color: AppTheme.current.accentOrange
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 20
                anchors.rightMargin: 20
                layoutDirection: Tr.rightToLeft ? Qt.RightToLeft : Qt.LeftToRight
                spacing: 8
                AppIcon { name: "archive"; color: AppTheme.current.onBrand }
                Label { text: "archive"; color: AppTheme.current.onBrand; font.bold: true }
                Item { Layout.fillWidth: true }
            }
        }
    }

    background: Rectangle {
        radius: 12
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
    }

    contentItem: RowLayout {
        spacing: 12
        Rectangle {
            Layout.leftMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            Layout.alignment: Qt.AlignTop
            implicitWidth: 44
            implicitHeight: 44
            radius: 22
            color: AppTheme.current.primaryWash
            Label {
                objectName: "avatar"
                anchors.centerIn: parent
                text: row.initial
                textFormat: Text.PlainText
                color: AppTheme.current.primaryColor
                font.bold: true
                font.pixelSize: 18
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.rightMargin: 12
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 4
            Label {
                Layout.fillWidth: true
                text: row.name
                textFormat: Text.PlainText
                font.bold: true
                font.pixelSize: 16
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
            }
            Label {
                visible: row.settled
                text: Tr.t("account_is_paid")
                color: AppTheme.current.hintColor
            }
            Flow {
                Layout.fillWidth: true
                visible: !row.settled
                spacing: 12
                Repeater {
                    model: row.balances
                    delegate: Label {
                        required property var modelData
                        objectName: "balance"
                        text: modelData.text
                        textFormat: Text.PlainText
                        color: modelData.owed ? AppTheme.current.error : AppTheme.current.success
                        font.bold: true
                    }
                }
            }
        }
    }
}
