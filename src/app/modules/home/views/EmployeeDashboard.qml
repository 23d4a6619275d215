import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The staff home: the accounting dashboard over the decorative background, the staff drawer
// at the end edge, the new-transaction button and the chat button.
Page {
    id: page
    objectName: "EmployeeDashboard"
    required property HomePageControllerImp controller
    // Set by a layout that shows this page inside a tab rather than as a route.
    property bool embedded: false

    background: Rectangle { color: AppTheme.current.surface }

    Connections {
        target: page.controller
        function onProfileNudgeRequested() { nudge.open() }
    }

    HomeBackground {
        anchors.fill: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 12

            SmartHeader {
                Layout.fillWidth: true
                notificationCount: 0
                onMenuRequested: drawer.open()
            }

            HandlingDataView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                status: page.controller.shownStatus

                Flickable {
                    id: list
                    objectName: "dashboardList"
                    anchors.fill: parent
                    contentWidth: width
                    contentHeight: dash.implicitHeight
                    bottomMargin: Math.max(FabClearance.of(addButton), FabClearance.of(chatButton))
                    clip: true
                    boundsBehavior: Flickable.DragOverBounds
                    ScrollBar.vertical: ScrollBar {}
                    // Pulling down past the top refreshes.
                    onDragEnded: if (contentY < -80) page.controller.refresh()

                    Column {
                        id: dash
                        width: Math.min(list.width, 900)
                        x: (list.width - width) / 2
                        spacing: 0

                        RiseIn {
                            width: dash.width
                            duration: 500
                            BalanceCard {
                                objectName: "balanceCard"
                                width: dash.width
                                totalBalance: page.controller.balanceText
                                currency: "SAR"
                                income: page.controller.incomeText
                                expenses: page.controller.expensesText
                                profit: page.controller.profitText
                            }
                        }
                        Item { width: 1; height: 25 }
                        RiseIn {
                            width: dash.width
                            duration: 550
                            QuickStats {
                                width: dash.width
                                invoiceCount: page.controller.invoiceCountText
                                outstandingDebts: page.controller.outstandingDebtsText
                                activeCustomers: page.controller.activeCustomersText
                                dueZakat: page.controller.dueZakatText
                            }
                        }
                        Item { width: 1; height: 25 }
                        RiseIn {
                            width: dash.width
                            duration: 600
                            QuickActions {
                                width: dash.width
                                onScanRequested: page.controller.navigateToScanInvoice()
                            }
                        }
                        Item { width: 1; height: 25 }
                        RecentTransactionsSection {
                            width: dash.width
                            transactions: page.controller.recentTransactions
                        }
                        Item { width: 1; height: 50 }
                        RiseIn {
                            width: dash.width
                            duration: 700
                            SectionTitle {
                                width: dash.width
                                title: Tr.t("latest invoices")
                            }
                        }
                        Item { width: 1; height: 15 }
                        RiseIn {
                            width: dash.width
                            duration: 750
                            RecentInvoiceList {
                                width: dash.width
                                invoices: page.controller.recentInvoices
                            }
                        }
                        Item { width: 1; height: 15 }
                        RiseIn {
                            width: dash.width
                            duration: 600
                            CustomElevatedButton {
                                objectName: "newInvoiceButton"
                                width: dash.width
                                text: Tr.t("Issue a new invoice")
                                iconName: "description"
                                backgroundColor: AppTheme.current.accentFill
                                foregroundColor: AppTheme.current.onAccentFill
                                onClicked: Router.toNamed("/AddInvoiceView")
                            }
                        }
                        Item { width: 1; height: 25 }
                        RiseIn {
                            width: dash.width
                            duration: 801
                            visible: page.controller.hasData
                            PerformanceDashboard {
                                objectName: "performanceDashboard"
                                width: dash.width
                                chartPoints: page.controller.performanceChart
                                metrics: page.controller.performanceMetrics
                            }
                        }
                    }
                }
            }
        }
    }

    CustomFab {
        id: addButton
        objectName: "addTransactionFab"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 20
        iconName: "add"
        onClicked: Router.toNamed("/add_transaction_view")
    }

    // Right to left the chat button sits at the right edge, in English at the left.
    AnimatedChatButton {
        id: chatButton
        objectName: "chatButton"
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 20
    }

    // Closed while another screen covers this one, open again when it comes back (the window
    // does this for every screen's popups).
    CustomDrawer {
        id: drawer
        userSource: page.controller.drawerUser
    }

    ProfileNudgeDialog {
        id: nudge
        onLater: page.controller.snoozeProfileNudge()
        onComplete: page.controller.completeProfile()
    }
}
