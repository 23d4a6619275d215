pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The sales, purchases and expenses of the books, one page at a time under a type filter;
// each row can be mapped to a deposit and a payment account. The floating button adds an
// income or an expense; the header's back arrow leaves.
Page {
    id: page
    objectName: "TransactionsView"
    required property TransactionsController controller
    readonly property bool showsRows: controller.statusRequest === StatusRequest.success && list.count > 0

    background: HomeBackground { }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        // The list ends above the add button: no row ever lies under it.
        anchors.bottomMargin: FabClearance.of(addButton)
        spacing: 12

        RowLayout {
            Layout.fillWidth: true
            // The list is opened over another screen (the drawer, the dashboard): the way back.
            BackButton {
                objectName: "backButton"
                onClicked: Router.back()
            }
            CustomIconButton {
                objectName: "searchButton"
                iconName: "search"
                iconSize: 24
                tooltip: Tr.t("search")
                onClicked: page.controller.onSearchPressed()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("transactions")
                font.pixelSize: 20
                font.bold: true
            }
            // As wide as the two buttons, so that the title stays in the middle.
            Item { implicitWidth: 96; implicitHeight: 40 }
        }

        Flickable {
            Layout.fillWidth: true
            implicitHeight: chips.implicitHeight
            contentWidth: chips.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chips
                spacing: 8
                Repeater {
                    model: page.controller.filters
                    delegate: Button {
                        id: chip
                        required property string modelData
                        readonly property bool selected: page.controller.selectedFilter === modelData
                        objectName: "filter_" + modelData
                        text: Tr.t(modelData)
                        checkable: false
                        flat: true
                        leftPadding: 16
                        rightPadding: 16
                        contentItem: Label {
                            text: chip.text
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                            color: chip.selected ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
                        }
                        background: Rectangle {
                            implicitHeight: 36
                            radius: 18
                            color: chip.selected ? AppTheme.current.primaryColor : AppTheme.current.cardColor
                            border.color: AppTheme.current.dividerColor
                        }
                        onClicked: page.controller.selectedFilter = chip.modelData
                    }
                }
            }
        }

        // An income or an expense in doubt, and a mapping in doubt (shown in its dialog while
        // that is open), as soon as the list opens, until its user settles it.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.saveNotice
            besideItsForm: false
        }
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.mapDialogOpen ? null : page.controller.mapNotice
            besideItsForm: false
        }

        HandlingDataView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            status: page.controller.statusRequest

            ListView {
                id: list
                objectName: "transactionList"
                anchors.fill: parent
                visible: page.controller.statusRequest === StatusRequest.success
                clip: true
                spacing: 10
                model: page.controller.transactions

                delegate: RiseIn {
                    id: rowItem
                    required property int index
                    required property string type
                    required property string invoiceNo
                    required property real finalTotal
                    required property date when
                    required property bool isIncome
                    width: ListView.view.width
                    height: implicitHeight
                    duration: 800
                    delay: (index % 10) * 100

                    TransactionItem {
                        width: rowItem.width
                        title: rowItem.invoiceNo
                        subtitle: rowItem.type
                        amount: rowItem.finalTotal
                        date: rowItem.when
                        isIncome: rowItem.isIncome
                        AppButton {
                            objectName: "mapButton"
                            kind: AppButton.Text
                            text: "ربط"
                            onClicked: page.controller.openMapDialog(rowItem.index)
                        }
                    }
                }
            }
        }

        PaginationFooter {
            objectName: "pageFooter"
            Layout.fillWidth: true
            visible: page.showsRows
            currentPage: page.controller.currentPage
            totalPages: page.controller.lastPage
            onNext: page.controller.goToNextPage()
            onPrevious: page.controller.goToPreviousPage()
        }
    }

    CustomFab {
        id: addButton
        objectName: "addTransactionButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        anchors.bottomMargin: 72
        iconName: "add"
        tooltip: Tr.t("add_transaction")
        onClicked: Router.toNamed("/add_transaction_view")
    }

    MapTransactionDialog {
        controller: page.controller
    }
}
