pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The journal: one card per entry of the first page (its reference or "JE-" and its id, its
// date); a tap opens the entry. The header reloads the page, the floating button opens an
// empty new-entry form; a new entry in doubt shows below the list.
Page {
    id: page
    objectName: "JournalEntriesView"
    required property JournalEntriesControllerImpl controller

    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: Tr.t("Journal Entries")
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            CustomIconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                tooltip: Tr.t("Refresh")
                onClicked: page.controller.fetchList()
            }
        }
    }

    // A new entry in doubt, shown as soon as the journal opens, until its user settles it.
    footer: ChangeDoubtNotice {
        notice: page.controller.saveNotice
        besideItsForm: false
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.listStatus

        ListView {
            id: list
            objectName: "entryList"
            anchors.fill: parent
            anchors.margins: 12
            // The list ends above the add button: no row's chevron ever lies under it.
            anchors.bottomMargin: FabClearance.of(addButton)
            clip: true
            spacing: 8
            model: page.controller.entries

            delegate: ItemDelegate {
                id: card
                required property var id
                required property string title
                required property string date
                width: ListView.view.width
                padding: 14
                background: Rectangle {
                    radius: 12
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor
                }
                onClicked: page.controller.goToDetails(card.id)
                contentItem: RowLayout {
                    spacing: 8
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: card.title; font.bold: true; elide: Text.ElideRight }
                        Label { text: card.date; color: AppTheme.current.hintColor }
                    }
                    AppIcon {
                        name: "arrow_forward_ios"
                        size: 16
                        color: AppTheme.current.hintColor
                        followsReadingDirection: true
                    }
                }
            }
        }

        Label {
            objectName: "noEntries"
            anchors.centerIn: parent
            visible: list.count === 0
            text: Tr.t("No entries found")
            color: AppTheme.current.hintColor
            font.pixelSize: 16
        }
    }

    CustomFab {
        id: addButton
        objectName: "addEntryButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "add"
        tooltip: Tr.t("New Entry")
        onClicked: page.controller.goToCreateEntry()
    }
}
