pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The return against an earlier invoice: how much of each line comes back, how the refund is
// paid, and the submit. Every value lives in the controller; the sale comes as the route's
// argument {"sale": sale}.
Page {
    id: page
    objectName: "PosReturnView"
    required property PosReturnController controller
    readonly property var sale: controller.returnSaleFacts(Router.currentArguments())
    readonly property var options: controller.paymentOptions
    readonly property var accounts: controller.refundAccounts
    readonly property string method: controller.selectedRefundMethod !== "" ? controller.selectedRefundMethod : "cash"
    readonly property bool showAccounts: method !== "advance" && accounts.length > 0
    readonly property bool sending: controller.processStatus === StatusRequest.loading
    // The drop-downs show the first offer when the stored choice is not offered; the
    // controller is told once the frame is drawn.
    readonly property bool methodMissing: options.length > 0
                                          && options.findIndex(o => o.value === controller.selectedRefundMethod) < 0
    readonly property bool accountMissing: showAccounts && accounts.findIndex(a => a.id === controller.selectedAccountId) < 0
    // The lines and the refund side by side when the window is wide enough.
    readonly property bool wide: width >= 900

    background: Rectangle { color: AppTheme.current.pageBackground }

    function adoptFirstOffers() {
        if (methodMissing)
            controller.setRefundMethodValue(options[0].value)
        if (accountMissing)
            controller.setSelectedAccount(accounts[0].id)
    }
    onMethodMissingChanged: if (methodMissing) afterFrame.restart()
    onAccountMissingChanged: if (accountMissing) afterFrame.restart()
    Component.onCompleted: afterFrame.restart()
    // Once the frame is drawn.
    Timer { id: afterFrame; interval: 0; onTriggered: page.adoptFirstOffers() }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("process_return")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.validateStatus

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 10

            Pane {
                objectName: "invoiceCard"
                Layout.fillWidth: true
                padding: 12
                background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 2
                    Label { text: page.sale.invoiceNo ?? ""; font.bold: true; font.pixelSize: 17 }
                    Label { objectName: "saleDate"; text: page.sale.dateText ?? ""; color: AppTheme.current.hintColor }
                }
            }

            GridLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                columns: page.wide ? 2 : 1
                columnSpacing: 12
                rowSpacing: 10

                ListView {
                    id: lines
                    objectName: "returnLines"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    // Stacked, the lines keep room for two cards whatever the panel shows.
                    Layout.minimumHeight: page.wide ? 0 : 260
                    clip: true
                    spacing: 8
                    model: page.controller.returnItems
                    delegate: Pane {
                        id: card
                        required property var sellLineId
                        required property string productName
                        required property real quantity
                        required property real unitPriceIncTax
                        required property real maxQuantity
                        required property real soldQuantity
                        required property real returnedBefore
                        width: ListView.view.width
                        padding: 12
                        background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }

                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 4
                            RowLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: card.productName; font.bold: true; elide: Text.ElideRight }
                                Label { text: NumberFormat.fixed2(card.unitPriceIncTax); font.bold: true }
                            }
                            Label { objectName: "soldQuantity"; text: "الكمية المباعة: " + page.controller.quantityText(card.soldQuantity); color: AppTheme.current.hintColor }
                            Label { objectName: "returnedBefore"; text: "المرتجع السابق: " + page.controller.quantityText(card.returnedBefore); color: AppTheme.current.hintColor }
                            Label { objectName: "leftToReturn"; text: "المتبقي للإرجاع: " + page.controller.quantityText(card.maxQuantity); color: AppTheme.current.hintColor }
                            RowLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; text: Tr.t("return_qty") }
                                IconButton {
                                    objectName: "minusButton"
                                    iconName: "remove_circle_outline"
                                    onClicked: page.controller.stepReturnQuantity(card.sellLineId, -1)
                                }
                                BoundTextField {
                                    objectName: "quantityField"
                                    Layout.preferredWidth: 70
                                    horizontalAlignment: Text.AlignHCenter
                                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                                    field: page.controller.getQtyController(card.sellLineId, card.quantity)
                                    onActiveFocusChanged: if (activeFocus) selectAll()
                                    onTextEdited: page.controller.editReturnQuantity(card.sellLineId, text)
                                }
                                IconButton {
                                    objectName: "plusButton"
                                    iconName: "add_circle_outline"
                                    onClicked: page.controller.stepReturnQuantity(card.sellLineId, 1)
                                }
                            }
                        }
                    }
                }

                Pane {
                    objectName: "refundPanel"
                    // Beside the lines on a wide window: a notice in it never takes their room.
                    Layout.fillWidth: !page.wide
                    Layout.preferredWidth: page.wide ? 440 : -1
                    Layout.alignment: Qt.AlignTop
                    padding: 12
                    background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }

                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 8
                        RowLayout {
                            AppIcon { name: "payments"; color: AppTheme.current.primaryColor }
                            Label { text: "طريقة دفع المرتجع"; font.bold: true }
                        }
                        BusyIndicator {
                            Layout.alignment: Qt.AlignHCenter
                            visible: page.controller.paymentOptionsStatus === StatusRequest.loading
                            running: visible
                        }
                        Label {
                            objectName: "noMethods"
                            Layout.fillWidth: true
                            visible: page.controller.paymentOptionsStatus !== StatusRequest.loading && page.options.length === 0
                            padding: 10
                            text: "لا توجد طرق دفع متاحة"
                            background: Rectangle { radius: 8; color: "transparent"; border.color: AppTheme.current.dividerColor }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: page.controller.paymentOptionsStatus !== StatusRequest.loading && page.options.length > 0
                            spacing: 2
                            Label { text: "طريقة الدفع"; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                            ComboBox {
                                objectName: "methodBox"
                                Layout.fillWidth: true
                                model: page.options
                                textRole: "name"
                                valueRole: "value"
                                currentIndex: Math.max(0, page.options.findIndex(o => o.value === page.controller.selectedRefundMethod))
                                onActivated: index => page.controller.setRefundMethodValue(page.options[index].value)
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            visible: page.showAccounts
                            spacing: 2
                            Label { text: "الحساب"; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                            ComboBox {
                                objectName: "accountBox"
                                Layout.fillWidth: true
                                model: page.accounts
                                textRole: "name"
                                valueRole: "id"
                                currentIndex: page.accounts.findIndex(a => a.id === page.controller.selectedAccountId)
                                onActivated: index => page.controller.setSelectedAccount(page.accounts[index].id)
                            }
                        }
                        BoundTextField {
                            objectName: "noteField"
                            Layout.fillWidth: true
                            placeholderText: "ملاحظة الدفع"
                            field: page.controller.refundNote
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Label { Layout.fillWidth: true; text: Tr.t("total_return_amount"); font.bold: true }
                            Label {
                                objectName: "returnTotal"
                                text: NumberFormat.fixed2(page.controller.returnTotal)
                                color: AppTheme.current.error
                                font.bold: true
                                font.pixelSize: 17
                            }
                        }
                        AppButton {
                            objectName: "submitButton"
                            Layout.fillWidth: true
                            kind: AppButton.Danger
                            text: Tr.t("submit_return")
                            busy: page.sending
                            enabled: !page.sending
                            onClicked: page.controller.submitReturn(page.sale.id ?? 0)
                        }
                        // Below the button, which never moves for it: a return in doubt until settled.
                        ChangeDoubtNotice {
                            Layout.fillWidth: true
                            notice: page.controller.returnNotice
                        }
                    }
                }
            }
        }
    }
}
