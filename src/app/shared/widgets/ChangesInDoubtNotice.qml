pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The signed-in user's changes still in doubt, told on the first screen after a sign-in or a
// start; each entry opens the screen where it is settled. Back on the first screen it lists what
// is still in doubt, until each is settled or the user closes it. It tells too that the record
// of changes in doubt was damaged, or that a change was not sent because that record could not
// be written.
Rectangle {
    id: box
    objectName: "changesInDoubtNotice"
    readonly property bool told: ChangesInDoubt.changes.length > 0 || ChangesInDoubt.recordTrouble !== "" || ChangesInDoubt.changeNotSent

    // Past this height its entries scroll.
    property real maximumHeight: Infinity
    // Laid in one row (the text, the entries side by side, close), as low as it can be: for a
    // screen that needs the window's height for its own work.
    property bool oneRow: false

    visible: told
    implicitHeight: visible ? column.implicitHeight + 16 : 0
    height: implicitHeight
    radius: 8
    color: AppTheme.current.pageBackground
    border.color: AppTheme.current.accentOrange
    Wash { radius: 8; color: AppTheme.current.accentOrange }

    GridLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        rowSpacing: 4
        columnSpacing: 8
        RowLayout {
            id: heading
            Layout.row: 0
            Layout.column: 0
            Layout.fillWidth: true
            // In one row the text takes a little less than half the width, the entries the rest.
            Layout.preferredWidth: box.oneRow ? (box.width - 16) * 0.45 : -1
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
        }
        Button {
            id: closeButton
            objectName: "closeChangesInDoubtButton"
            Layout.row: 0
            Layout.column: box.oneRow ? 2 : 1
            flat: true
            // In one row, no taller than an entry.
            topInset: box.oneRow ? 0 : 6
            bottomInset: box.oneRow ? 0 : 6
            font.pixelSize: 12
            text: Tr.t("close")
            onClicked: ChangesInDoubt.dismiss()
        }
        ListView {
            id: entries
            objectName: "changesInDoubtEntries"
            Layout.row: box.oneRow ? 0 : 1
            Layout.column: box.oneRow ? 1 : 0
            Layout.columnSpan: box.oneRow ? 1 : 2
            Layout.fillWidth: true
            readonly property int entryHeight: box.oneRow ? 36 : 44
            orientation: box.oneRow ? ListView.Horizontal : ListView.Vertical
            // Known from the box and the count alone, so the entries are where they are drawn from
            // the first frame.
            implicitWidth: box.oneRow ? (box.width - 16) * 0.4 : box.width - 16
            implicitHeight: box.oneRow ? entryHeight
                : Math.min(count * entryHeight, Math.max(entryHeight, box.maximumHeight - 16 - Math.max(heading.implicitHeight, closeButton.implicitHeight) - column.rowSpacing))
            Layout.preferredHeight: implicitHeight
            visible: count > 0
            clip: true
            interactive: box.oneRow ? contentWidth > width : contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            model: ChangesInDoubt.changes
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }
            ScrollBar.horizontal: ScrollBar { policy: ScrollBar.AsNeeded }
            delegate: Button {
                id: entry
                required property var modelData
                required property int index
                objectName: "changeInDoubtEntry"
                width: box.oneRow ? Math.min(implicitWidth, entries.width) : entries.width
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
