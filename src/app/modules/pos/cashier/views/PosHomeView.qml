pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The cashier screen: quick actions and the products on one side, the cart on the other, the
// title bar above, the payment bar below and the side menu over it all. Every key press of
// the window passes the till's reader of keys first, whatever has the focus: a scanner's burst
// goes to the cart, a person's keys to their field or to the shortcuts and the till's capture.
// A focus given to the screen itself (a closing dialog gives it back to the page) rests on the
// key listener.
FocusScope {
    id: page
    objectName: "PosHomeView"
    required property PosHomeController controller
    readonly property PosSaleController sale: controller.sale
    readonly property bool rowLayout: !(width < 600 && height > width)

    function restoreFocus() {
        keyListener.forceActiveFocus()
        controller.requestBarcodeFocus()
    }

    Component.onCompleted: controller.attachScreen(page.Window.window, keyListener)
    Component.onDestruction: controller.detachScreen(keyListener)

    // Where the keyboard rests while no field has it: the scanner's and the shortcuts' place.
    Item {
        id: keyListener
        objectName: "barcodeKeyListener"
        focus: true
        width: 1
        height: 1
    }

    Connections {
        target: page.controller
        function onCashierSessionsDialogRequested() { sessionsDialog.open() }
        function onCloseDialogRequested() { page.closeTopDialog() }
        function onCompletionDialogRequested(saleId: var, invoiceNo: string) { completedDialog.show(saleId, invoiceNo) }
        function onCompletionDialogDismissed() { completedDialog.close() }
    }
    Connections {
        target: page.sale.cart
        function onModifierDialogRequested(state: ModifierSelectionDialogState) {
            const dialog = modifierDialog.createObject(page, { dialogState: state }) as ModifierSelectionDialog
            dialog.open()
        }
    }
    Connections {
        target: page.sale
        function onQuantityDialogRequested(index: int, text: string) {
            lineValueDialog.ask(Tr.t("quantity"), index, text, false)
        }
        function onLineDiscountDialogRequested(index: int, text: string) {
            lineValueDialog.ask(Tr.t("discount"), index, text, true)
        }
    }
    Connections {
        target: page.controller.drawer
        function onProcessReturnRequested() { returnDialog.open() }
    }

    function closeTopDialog() {
        for (const dialog of [lineValueDialog, sessionsDialog, returnDialog, customerDialog]) {
            if (dialog.opened) {
                dialog.close()
                return
            }
        }
    }

    Page {
    anchors.fill: parent
    background: Rectangle { color: AppTheme.current.pageBackground }
    header: PosHomeAppBar {
        home: page.controller
        onSessionsRequested: sessionsDialog.open()
        onOpenRegisterRequested: page.controller.openCashRegisterDialog()
    }

    GridLayout {
        anchors.fill: parent
        columns: page.rowLayout ? 2 : 1
        rowSpacing: 0
        columnSpacing: 0

        ColumnLayout {
            id: leftPanel
            objectName: "leftPanel"
            spacing: 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: page.controller.pos.showProducts ? 3 : 2
            Layout.preferredHeight: page.controller.pos.showProducts ? 2 : 1
            TapHandler { onTapped: page.controller.requestBarcodeFocus() }

            PosHomeQuickActions {
                Layout.fillWidth: true
                home: page.controller
                onReturnRequested: returnDialog.open()
                onOpenRegisterRequested: page.controller.openCashRegisterDialog()
                onAddProductRequested: page.controller.openAddProductPage()
                onCustomerRequested: customerDialog.open()
            }

            // The catalogue's product grid; its search field is the one the focus service moves
            // the keyboard to, and while the cashier types there scanner capture is off.
            Item {
                id: productArea
                objectName: "productArea"
                Layout.fillWidth: true
                Layout.fillHeight: true
                PosProductListView {
                    id: productGrid
                    anchors.fill: parent
                    controller: page.controller.products
                    saleController: page.sale
                    onMultiProductSelectorRequested: multiProductSelector.start()
                    onSearchModeEntered: page.controller.searchFocus.searchMode = true
                    onSearchModeExited: page.controller.searchFocus.exitSearchMode()
                    Component.onCompleted: page.controller.searchFocus.attach(productGrid.searchField)
                    Component.onDestruction: {
                        const focus = page.controller ? page.controller.searchFocus : null
                        if (focus)
                            focus.detach(productGrid.searchField)
                    }
                }
            }
        }

        PosCartView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredWidth: page.controller.pos.showProducts ? 2 : 3
            Layout.preferredHeight: page.controller.pos.showProducts ? 1 : 2
            sale: page.sale
            restaurant: page.controller.restaurant
            pos: page.controller.pos
            onRestoreFocus: page.restoreFocus()
            onClearSelectionRequested: page.controller.bottomBar.focusSearchAndClearCartSelection()
        }
    }

    footer: PosHomeBottomBar {
        home: page.controller
        onRestoreFocus: page.restoreFocus()
    }
    }

    PosCustomDrawerOverlay {
        anchors.fill: parent
        drawer: page.controller.drawer
    }

    PosCashierSessionsDialog {
        id: sessionsDialog
        sale: page.sale
        onClosed: page.restoreFocus()
    }
    PosSaleCompletedDialog {
        id: completedDialog
        home: page.controller
        onClosed: page.restoreFocus()
    }
    PosReturnSearchDialog {
        id: returnDialog
        home: page.controller
        onClosed: page.restoreFocus()
    }
    // The product grid's search bar opens it.
    PosMultiProductSelectorDialog {
        id: multiProductSelector
        home: page.controller
        onClosed: page.restoreFocus()
    }
    PosLineValueDialog {
        id: lineValueDialog
        sale: page.sale
        onClosed: page.restoreFocus()
    }
    AppDialog {
        id: customerDialog
        objectName: "customerDialog"
        modal: true
        // Holds the keyboard while open, so that Escape closes it.
        focus: true
        anchors.centerIn: Overlay.overlay
        width: Math.max(420, Math.min(900, (Overlay.overlay ? Overlay.overlay.width : 900) - 48))
        height: Math.max(500, Math.min(700, (Overlay.overlay ? Overlay.overlay.height : 700) - 48))
        padding: 8
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        onClosed: page.restoreFocus()
        header: Rectangle {
            implicitHeight: 48
            color: AppTheme.current.accentBlue
            radius: 4
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 16
                anchors.rightMargin: 16
                spacing: 8
                AppIcon { name: "people"; color: AppTheme.current.onPrimary }
                Label { Layout.fillWidth: true; text: "العملاء"; font.bold: true; font.pixelSize: 18; color: AppTheme.current.onPrimary }
                ToolButton {
                    contentItem: AppIcon { name: "close"; color: AppTheme.current.onPrimary }
                    onClicked: customerDialog.close()
                }
            }
        }
        PosCustomerListView {
            anchors.fill: parent
            customers: page.controller.customers
            sale: page.sale
        }
    }

    // The extras of a product being added: a dialog for each request. It goes as soon as its
    // state has the answer (confirmed, cancelled or dismissed), before the state itself goes.
    Component {
        id: modifierDialog
        ModifierSelectionDialog {
            id: extras
            Connections {
                target: extras.dialogState
                function onClosed() {
                    page.restoreFocus()
                    extras.destroy()
                }
            }
        }
    }
}
