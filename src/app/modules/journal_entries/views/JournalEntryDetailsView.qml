pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One journal entry: its heading card (reference, date, who recorded it, note), its lines in
// a table and its totals, tinted green when it balances and red when it does not. The screen
// shows what the controller holds until the requested entry arrives.
Page {
    id: page
    objectName: "JournalEntryDetailsView"
    required property JournalEntriesControllerImpl controller
    readonly property var entry: controller.selectedEntry
    readonly property bool hasEntry: entry.title !== undefined

    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("Entry Details")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    component Card: Rectangle {
        default property alias content: cardBody.data
        property alias body: cardBody
        Layout.fillWidth: true
        implicitHeight: cardBody.implicitHeight + 32
        radius: 12
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        ColumnLayout {
            id: cardBody
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.detailsStatus

        Label {
            objectName: "entryNotFound"
            anchors.centerIn: parent
            visible: !page.hasEntry
            text: Tr.t("Entry not found")
            color: AppTheme.current.hintColor
            font.pixelSize: 16
        }

        Flickable {
            id: scroller
            anchors.fill: parent
            anchors.margins: 12
            visible: page.hasEntry
            contentHeight: column.implicitHeight + 16
            clip: true
            ScrollBar.vertical: ScrollBar { }

            ColumnLayout {
                id: column
                width: scroller.width
                spacing: 12

                Card {
                    Label {
                        objectName: "entryTitle"
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: page.entry.title ?? ""
                        font.pixelSize: 22
                        font.bold: true
                        wrapMode: Text.Wrap
                    }
                    RowLayout {
                        spacing: 6
                        AppIcon { name: "calendar_today"; size: 18; color: AppTheme.current.hintColor }
                        Label { text: page.entry.date ?? "" }
                    }
                    RowLayout {
                        spacing: 6
                        AppIcon { name: "person"; size: 18; color: AppTheme.current.hintColor }
                        Label { objectName: "addedBy"; text: Tr.t("Added by") + ": " + (page.entry.addedBy ?? "") }
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: (page.entry.note ?? "") !== ""
                        horizontalAlignment: Text.AlignLeft
                        text: page.entry.note ?? ""
                        color: AppTheme.current.hintColor
                        wrapMode: Text.Wrap
                    }
                }

                Label {
                    text: Tr.t("Journal Lines")
                    font.pixelSize: 18
                    font.bold: true
                }

                Card {
                    id: linesCard
                    readonly property real unit: Math.max(0, linesCard.body.width - 24) / 6
                    RowLayout {
                        spacing: 8
                        Label { Layout.preferredWidth: linesCard.unit * 2; text: Tr.t("account"); font.bold: true }
                        Label { Layout.preferredWidth: linesCard.unit; text: Tr.t("Debit"); font.bold: true; horizontalAlignment: Text.AlignHCenter }
                        Label { Layout.preferredWidth: linesCard.unit; text: Tr.t("Credit"); font.bold: true; horizontalAlignment: Text.AlignHCenter }
                        Label { Layout.preferredWidth: linesCard.unit * 2; text: Tr.t("Note"); font.bold: true }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                    Repeater {
                        model: page.entry.lines ?? []
                        delegate: RowLayout {
                            id: lineRow
                            required property var modelData
                            spacing: 8
                            Label {
                                Layout.preferredWidth: linesCard.unit * 2
                                horizontalAlignment: Text.AlignLeft
                                text: lineRow.modelData.account
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.preferredWidth: linesCard.unit
                                horizontalAlignment: Text.AlignHCenter
                                text: lineRow.modelData.debit
                                color: lineRow.modelData.debit !== "-" ? AppTheme.current.success : AppTheme.current.bodyTextColor
                            }
                            Label {
                                Layout.preferredWidth: linesCard.unit
                                horizontalAlignment: Text.AlignHCenter
                                text: lineRow.modelData.credit
                                color: lineRow.modelData.credit !== "-" ? AppTheme.current.error : AppTheme.current.bodyTextColor
                            }
                            Label {
                                Layout.preferredWidth: linesCard.unit * 2
                                horizontalAlignment: Text.AlignLeft
                                text: lineRow.modelData.memo
                                color: AppTheme.current.hintColor
                                font.pixelSize: 12
                                elide: Text.ElideRight
                            }
                        }
                    }
                }

                Card {
                    objectName: "totalsCard"
                    color: page.entry.isBalanced ? AppTheme.current.balancedFill : AppTheme.current.unbalancedFill
                    RowLayout {
                        Label { Layout.fillWidth: true; text: Tr.t("Total Debit:") }
                        Label { text: page.entry.totalDebit ?? ""; font.bold: true }
                    }
                    RowLayout {
                        Label { Layout.fillWidth: true; text: Tr.t("Total Credit:") }
                        Label { text: page.entry.totalCredit ?? ""; font.bold: true }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                    RowLayout {
                        Label { Layout.fillWidth: true; text: Tr.t("Status:") }
                        Label {
                            objectName: "balanceStatus"
                            text: Tr.t(page.entry.isBalanced ? "Balanced" : "Unbalanced")
                            color: page.entry.isBalanced ? AppTheme.current.success : AppTheme.current.error
                            font.bold: true
                        }
                    }
                }
            }
        }
    }
}
