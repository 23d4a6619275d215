pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The ledger dashboard: the per-currency totals as cards and the contacts with their
// balances, with search, filter, swipe to archive, archive all, the new-transaction button and
// the chat button; the customer drawer at the end edge.
Page {
    id: page
    objectName: "PersonalLedgerView"
    required property PersonalLedgerController controller

    background: Rectangle { color: AppTheme.current.surface }

    Connections {
        target: page.controller
        function onDrawerRequested() { drawer.open() }
    }

    HomeBackground {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            SmartHeader {
                Layout.fillWidth: true
                onMenuRequested: page.controller.openDrawer()
            }

            // The ledger's changes in doubt (an upload, an archive, a transaction of a contact's
            // statement), as soon as the ledger opens, until their user settles them.
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: page.controller.formNotice
                besideItsForm: false
            }
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: page.controller.archiveNotice
                besideItsForm: false
            }
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: page.controller.statementNotice
                besideItsForm: false
            }

            HandlingDataView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                status: page.controller.statusRequest

                Flickable {
                    id: scroller
                    objectName: "dashboardScroller"
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: content.implicitHeight
                    // Scrolled to the end, the last row ends above both floating buttons.
                    bottomMargin: Math.max(FabClearance.of(addButton), FabClearance.of(chatButton))
                    clip: true
                    boundsBehavior: Flickable.DragOverBounds
                    ScrollBar.vertical: ScrollBar {}
                    // Pulling down past the top reloads.
                    onDragEnded: if (contentY < -64) page.controller.getLedgerData()

                    BusyIndicator {
                        anchors.horizontalCenter: parent.horizontalCenter
                        y: Math.max(4, -scroller.contentY / 2 - height / 2)
                        width: 32
                        height: 32
                        visible: scroller.contentY < -8
                        running: scroller.contentY < -64
                    }

                    Column {
                        id: content
                        width: scroller.width
                        spacing: 12

                        CurrencyCardsSection {
                            width: content.width
                            controller: page.controller
                        }

                        ListHeader {
                            objectName: "contactsHeader"
                            width: content.width
                            visible: !page.controller.isSearching
                            title: Tr.t("Contacts List")
                            CustomIconButton {
                                objectName: "searchButton"
                                iconName: "search"
                                tooltip: Tr.t("search_contact")
                                onClicked: page.controller.toggleSearch()
                            }
                            CustomIconButton {
                                objectName: "filterButton"
                                iconName: "filter_list"
                                tooltip: Tr.t("filter_contacts")
                                onClicked: page.controller.showFilterOptions()
                            }
                            CustomIconButton {
                                objectName: "archiveAllButton"
                                iconName: "delete_outline"
                                iconColor: AppTheme.current.error
                                tooltip: Tr.t("archive_all_contacts")
                                onClicked: page.controller.requestArchiveAll()
                            }
                        }

                        AppTextField {
                            id: search
                            objectName: "searchField"
                            width: content.width
                            visible: page.controller.isSearching
                            placeholderText: Tr.t("search_by_name_or_phone")
                            leadingIcon: "search"
                            trailingIcon: "close"
                            text: page.controller.searchQuery
                            onTextEdited: page.controller.searchQuery = text
                            onTrailingClicked: page.controller.toggleSearch()
                            onVisibleChanged: if (visible) forceActiveFocus()
                        }

                        Label {
                            objectName: "noContacts"
                            width: content.width
                            visible: rows.count === 0
                            topPadding: 24
                            horizontalAlignment: Text.AlignHCenter
                            text: Tr.t("no_contacts_found")
                            color: AppTheme.current.hintColor
                        }

                        Repeater {
                            id: rows
                            model: page.controller.contacts
                            delegate: ContactRow {
                                width: content.width
                                controller: page.controller
                            }
                        }
                    }
                }
            }
        }
    }

    // The new-transaction button at the end edge (left in Arabic), the chat button at the start.
    CustomFab {
        id: addButton
        objectName: "addTransactionFab"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        iconName: "add"
        tooltip: Tr.t("add_new_transaction")
        onClicked: page.controller.goToAddOrEditTransaction()
    }

    AnimatedChatButton {
        id: chatButton
        objectName: "chatButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 20
    }

    // Closed while another screen covers this one, open again when it comes back (the window
    // does this for every screen's popups).
    CustomerDrawer {
        id: drawer
        userSource: page.controller.drawerUser
    }
}
