pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The signed-in user's changes still in doubt, told on the first screen after a sign-in or a
// start; each entry opens the screen where it is settled. It stays until the user opens one or
// closes it. It tells too that the record of changes in doubt was damaged, or that a change was
// not sent because that record could not be written.
Rectangle {
    id: box
    objectName: "changesInDoubtNotice"
    readonly property bool told: ChangesInDoubt.changes.length > 0 || ChangesInDoubt.recordKeptAside || ChangesInDoubt.changeNotSent

    visible: told
    implicitHeight: visible ? column.implicitHeight + 16 : 0
    radius: 8
    color: AppTheme.current.pageBackground
    border.color: AppTheme.current.accentOrange
    Wash { radius: 8; color: AppTheme.current.accentOrange }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            AppIcon { name: "sync_problem"; size: 22; color: AppTheme.current.accentOrange }
            Label {
                objectName: "changesInDoubtTitle"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                font.pixelSize: 13
                text: ChangesInDoubt.changeNotSent ? Tr.t("change_not_sent_unrecorded")
                    : ChangesInDoubt.changes.length > 0 ? Tr.t("changes_in_doubt_on_start") : Tr.t("change_record_damaged")
            }
            Button {
                objectName: "closeChangesInDoubtButton"
                flat: true
                font.pixelSize: 12
                text: Tr.t("close")
                onClicked: ChangesInDoubt.dismiss()
            }
        }
        Repeater {
            model: ChangesInDoubt.changes
            delegate: Button {
                id: entry
                required property var modelData
                required property int index
                objectName: "changeInDoubtEntry"
                Layout.fillWidth: true
                flat: true
                font.pixelSize: 12
                contentItem: RowLayout {
                    spacing: 4
                    AppIcon { name: "open_in_new"; size: 16; color: AppTheme.current.accentOrange }
                    Label {
                        Layout.fillWidth: true
                        elide: Text.ElideRight
                        text: entry.modelData.label
                        font: entry.font
                        color: AppTheme.current.bodyTextColor
                    }
                }
                onClicked: ChangesInDoubt.open(entry.index)
            }
        }
    }
}
