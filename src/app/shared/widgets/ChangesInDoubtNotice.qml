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
    readonly property bool told: ChangesInDoubt.changes.length > 0 || ChangesInDoubt.recordTrouble !== "" || ChangesInDoubt.changeNotSent

    // Past this height its entries scroll.
    property real maximumHeight: Infinity

    visible: told
    implicitHeight: visible ? column.implicitHeight + 16 : 0
    height: implicitHeight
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
            id: heading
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
                    : ChangesInDoubt.changes.length > 0 ? Tr.t("changes_in_doubt_on_start") : Tr.t(ChangesInDoubt.recordTrouble, ChangesInDoubt.recordTroubleWhere)
            }
            Button {
                objectName: "closeChangesInDoubtButton"
                flat: true
                font.pixelSize: 12
                text: Tr.t("close")
                onClicked: ChangesInDoubt.dismiss()
            }
        }
        ListView {
            id: entries
            objectName: "changesInDoubtEntries"
            Layout.fillWidth: true
            readonly property int entryHeight: 44
            // Known from the box and the count alone, so the entries are where they are drawn from
            // the first frame.
            implicitWidth: box.width - 16
            implicitHeight: Math.min(count * entryHeight, Math.max(entryHeight, box.maximumHeight - 16 - heading.implicitHeight - column.spacing))
            Layout.preferredHeight: implicitHeight
            visible: count > 0
            clip: true
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: ChangesInDoubt.changes
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Button {
                id: entry
                required property var modelData
                required property int index
                objectName: "changeInDoubtEntry"
                width: entries.width
                height: entries.entryHeight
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
