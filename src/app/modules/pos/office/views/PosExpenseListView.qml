pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The expenses of the current location, page by page, with the add-expense dialog and, below
// them, an expense in doubt (also one an earlier run left) until it is settled.
Page {
    id: page
    objectName: "PosExpenseListView"
    required property PosExpenseController controller
    readonly property int listStatus: controller.expensesStatus
    readonly property bool empty: controller.expenses.count === 0
    // The add dialog shows the expense in doubt itself, beside its buttons: once is enough.
    property bool dialogShown: false
    background: Rectangle { color: AppTheme.current.pageBackground }

    function openDialog() {
        const dialog = expenseDialog.createObject(page, { controller: page.controller }) as Dialog
        page.dialogShown = true
        dialog.open()
    }

    footer: ChangeDoubtNotice {
        notice: page.dialogShown ? null : page.controller.createNotice
        besideItsForm: false
    }

    // Opened from the start notice's entry of an expense in doubt: its dialog, holding it.
    Component.onCompleted: {
        const opened = Router.currentArguments()
        if (opened && opened.change)
            Qt.callLater(page.openDialog)
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("expenses")
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("refresh")
                onClicked: page.controller.refresh()
            }
        }
    }

    Component {
        id: expenseDialog
        // A new form for every opening, gone once closed.
        PosExpenseDialog {
            onClosed: {
                page.dialogShown = false
                destroy()
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.listStatus === StatusRequest.loading && page.empty
        running: visible
    }

    ColumnLayout {
        objectName: "errorPanel"
        anchors.centerIn: parent
        visible: page.empty && page.listStatus !== StatusRequest.loading && page.listStatus !== StatusRequest.success
                 && page.listStatus !== StatusRequest.none
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error_outline"; size: 56; color: AppTheme.current.error }
        Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("error_loading_data") }
        AppButton {
            Layout.alignment: Qt.AlignHCenter
            iconName: "refresh"
            text: Tr.t("retry")
            onClicked: page.controller.refresh()
        }
    }

    ColumnLayout {
        objectName: "emptyPanel"
        anchors.centerIn: parent
        visible: page.empty && (page.listStatus === StatusRequest.success || page.listStatus === StatusRequest.none)
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "receipt_long"; size: 72; color: AppTheme.current.hintColor }
        Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("no_expenses_found"); color: AppTheme.current.hintColor }
        AppButton {
            Layout.alignment: Qt.AlignHCenter
            iconName: "add"
            text: Tr.t("add_expense")
            onClicked: page.openDialog()
        }
    }

    PullToRefreshListView {
        id: list
        objectName: "expenseList"
        anchors.fill: parent
        anchors.margins: 12
        // The list ends above the add button: no card, nor the load-more button, ever lies under it.
        anchors.bottomMargin: FabClearance.of(addButton)
        visible: !page.empty
        spacing: 10
        model: page.controller.expenses
        onRefreshRequested: page.controller.refresh()

        hasMore: page.controller.hasMorePages
        loadingMore: page.controller.isLoadingMore
        loadMoreText: Tr.t("load_more")
        onLoadMoreRequested: page.controller.loadMore()

        delegate: ItemDelegate {
            id: card
            required property var expenseId
            required property string categoryName
            required property string subCategoryName
            required property string dateText
            required property real finalTotal
            required property string paymentMethod
            required property string refNo
            required property string contactName
            required property string expenseForName
            readonly property bool hasChips: refNo !== "" || contactName !== "" || expenseForName !== ""

            width: ListView.view.width
            padding: 12
            background: Rectangle {
                radius: 12
                color: AppTheme.current.cardColor
                border.color: AppTheme.current.dividerColor
            }
            onClicked: page.controller.openExpense(card.expenseId)

            contentItem: ColumnLayout {
                spacing: 6
                RowLayout {
                    spacing: 12
                    Rectangle {
                        implicitWidth: 44
                        implicitHeight: 44
                        radius: 10
                        color: "transparent"
                        Wash { radius: 10; color: AppTheme.current.error }
                        AppIcon { anchors.centerIn: parent; name: "trending_down"; color: AppTheme.current.error }
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            Layout.fillWidth: true
                            text: card.categoryName !== "" ? card.categoryName : Tr.t("expense")
                            font.bold: true
                            elide: Text.ElideRight
                        }
                        Label { visible: card.subCategoryName !== ""; text: card.subCategoryName; color: AppTheme.current.hintColor }
                        Label { text: card.dateText; color: AppTheme.current.hintColor; font.pixelSize: 12; opacity: 0.8 }
                    }
                    ColumnLayout {
                        spacing: 4
                        Label {
                            Layout.alignment: Qt.AlignRight
                            text: NumberFormat.grouped2(card.finalTotal)
                            color: AppTheme.current.error
                            font.bold: true
                        }
                        RowLayout {
                            objectName: "methodChip"
                            visible: card.paymentMethod !== ""
                            spacing: 4
                            AppIcon { name: page.controller.paymentMethodIcon(card.paymentMethod); size: 14; color: AppTheme.current.hintColor }
                            Label { text: Tr.t(card.paymentMethod); font.pixelSize: 12; color: AppTheme.current.hintColor }
                        }
                    }
                }
                Rectangle { Layout.fillWidth: true; implicitHeight: 1; visible: card.hasChips; color: AppTheme.current.dividerColor }
                Flow {
                    Layout.fillWidth: true
                    visible: card.hasChips
                    spacing: 12
                    InfoChip { visible: card.refNo !== ""; icon: "sell"; text: card.refNo }
                    InfoChip { visible: card.contactName !== ""; icon: "person"; text: card.contactName }
                    InfoChip { visible: card.expenseForName !== ""; icon: "badge"; text: card.expenseForName }
                }
            }
        }
    }

    component InfoChip: Row {
        id: chip
        property string icon: ""
        property string text: ""
        spacing: 4
        AppIcon { name: chip.icon; size: 14; color: AppTheme.current.hintColor }
        Label { text: chip.text; font.pixelSize: 12 }
    }

    AppButton {
        id: addButton
        objectName: "addExpenseButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        iconName: "add"
        text: Tr.t("add_expense")
        onClicked: page.openDialog()
    }
}
