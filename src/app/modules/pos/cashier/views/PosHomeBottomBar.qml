pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The payment bar: total, the amount handed over and what is left or to give back; the
// invoice discount; cash, card and split payment. It opens its two dialogs for the keyboard
// commands too, as their registered owner.
Pane {
    id: bar
    objectName: "PosHomeBottomBar"
    required property PosHomeController home
    readonly property PosSaleController sale: home.sale
    readonly property PosHomeBottomBarState state: home.bottomBar
    readonly property bool disabled: sale.submitting || state.loadingOptions
    signal restoreFocus()

    function money(value: real): string { return NumberFormat.fixed2(value) }
    function openDiscount() { discountDialog.open() }
    function openMultiPayment() {
        const dialogState = bar.state.openMultiPayment()
        if (dialogState)
            multiDialog.start(dialogState)
    }

    padding: 12
    background: Rectangle {
        color: AppTheme.current.cardColor
        Rectangle { width: parent.width; height: 1; color: AppTheme.current.dividerColor }
    }

    Component.onCompleted: {
        sale.setInvoiceDiscountDialogOwner(bar)
        sale.setMultiPaymentDialogOwner(bar)
        loadTimer.start()
    }
    // The payment options load once, after the bar's first frame.
    Timer { id: loadTimer; interval: 0; onTriggered: bar.state.startLoadingPaymentOptions() }
    Component.onDestruction: {
        sale.inlineEditing = false
        sale.clearInvoiceDiscountDialogOwner(bar)
        sale.clearMultiPaymentDialogOwner(bar)
    }
    Connections {
        target: bar.sale
        function onInvoiceDiscountDialogRequested() { bar.openDiscount() }
        function onMultiPaymentDialogRequested() { bar.openMultiPayment() }
    }
    Connections {
        target: bar.state
        function onPaidInputCleared() { if (paidField.activeFocus) bar.restoreFocus() }
        function onPaidTextChanged() { if (paidField.text !== bar.state.paidText) paidField.text = bar.state.paidText }
    }

    component SummaryCard: Rectangle {
        id: card
        property string label
        property string value
        property color tone
        // A short red note at the end of the label's line.
        property string note
        property bool tappable: true
        default property alias extra: slot.data
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 64
        radius: 10
        color: AppTheme.current.pageBackground
        border.color: AppTheme.current.dividerColor
        MouseArea { anchors.fill: parent; enabled: card.tappable; onClicked: bar.state.focusSearchAndClearCartSelection() }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 6
            spacing: 2
            RowLayout {
                Layout.fillWidth: true
                spacing: 4
                Label { text: card.label; font.pixelSize: 11; color: AppTheme.current.hintColor }
                Label {
                    objectName: card.objectName + "Note"
                    Layout.fillWidth: true
                    visible: card.note.length > 0
                    horizontalAlignment: Text.AlignRight
                    elide: Text.ElideRight
                    text: card.note
                    font.pixelSize: 11
                    font.bold: true
                    color: AppTheme.current.accentRed
                }
            }
            Label { visible: card.value.length > 0; text: card.value; font.pixelSize: 18; font.bold: true; color: card.tone }
            Item { id: slot; Layout.fillWidth: true; implicitHeight: childrenRect.height; visible: children.length > 0 }
        }
    }

    component PayButton: Button {
        id: payButton
        property string iconName
        property color fill
        property color ink: AppTheme.current.onPrimary
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: 52
        background: Rectangle { radius: 10; color: payButton.fill; opacity: payButton.enabled ? 1 : 0.5 }
        contentItem: RowLayout {
            spacing: 6
            Item { Layout.fillWidth: true }
            AppIcon { name: payButton.iconName; size: 18; color: payButton.ink }
            Label { text: payButton.text; font.pixelSize: 12; font.bold: true; color: payButton.ink }
            Item { Layout.fillWidth: true }
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 0
        PosSaleSendingStrip {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            sale: bar.sale
        }
        PosSaleCheckBanner {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            sale: bar.sale
        }
        // The register's opening or closing in doubt, until the cashier settles it.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            Layout.bottomMargin: visible ? 10 : 0
            notice: bar.home.cashRegister.changeNotice
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            SummaryCard {
                objectName: "totalCard"
                label: Tr.t("total")
                value: bar.state.totalText
                tone: AppTheme.current.accentBlue
            }
            SummaryCard {
                objectName: "paidCard"
                // The table's text of "paid" carries a method placeholder the bar has no value for.
                label: Tr.t("paid").replace(/\s*\(@\w+\)/, "")
                // Refused text stays as typed; the amount the bar reads is the one in force.
                note: bar.state.paidRefused ? Tr.t("amount_in_force") + " " + bar.state.paidInForceText : ""
                tappable: false
                TextField {
                    id: paidField
                    objectName: "paidField"
                    width: parent.width
                    height: 34
                    topPadding: 2; bottomPadding: 2
                    placeholderText: "0.00"
                    enabled: !bar.disabled
                    font.bold: true
                    color: bar.state.paidRefused ? AppTheme.current.accentRed : AppTheme.current.accentGreen
                    Material.accent: bar.state.paidRefused ? AppTheme.current.accentRed : AppTheme.current.primary
                    inputMethodHints: Qt.ImhFormattedNumbersOnly
                    onTextEdited: bar.state.paidText = text
                    onActiveFocusChanged: {
                        bar.sale.inlineEditing = activeFocus
                        if (!activeFocus)
                            bar.state.settlePaidText()
                    }
                    onAccepted: {
                        bar.state.settlePaidText()
                        bar.sale.inlineEditing = false
                        bar.restoreFocus()
                    }
                }
            }
            SummaryCard {
                objectName: "balanceCard"
                label: Tr.t(bar.state.balanceLabel)
                value: bar.state.balanceText
                tone: bar.state.balanceSettled ? AppTheme.current.accentGreen : AppTheme.current.accentRed
            }
        }
        Rectangle {
            objectName: "discountStrip"
            Layout.fillWidth: true
            Layout.topMargin: 10
            implicitHeight: 36
            radius: 8
            color: "transparent"
            Wash { radius: 8; color: AppTheme.current.accentRed; opacity: 0.08 }
            border.color: AppTheme.current.accentRed
            MouseArea { anchors.fill: parent; onClicked: bar.openDiscount() }
            RowLayout {
                anchors.fill: parent
                anchors.leftMargin: 10
                anchors.rightMargin: 10
                AppIcon { name: "local_offer"; size: 18; color: AppTheme.current.accentRed }
                Label { text: Tr.t("discount") }
                Item { Layout.fillWidth: true }
                Label { text: bar.money(bar.sale.cart.invoiceDiscountAmount); font.bold: true; color: AppTheme.current.accentRed }
                AppIcon { name: "edit"; size: 16; color: AppTheme.current.hintColor }
            }
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 10
            spacing: 8
            PayButton {
                objectName: "cashButton"
                text: "نقداً"
                iconName: "payments"
                fill: AppTheme.current.accentGreen
                enabled: !bar.disabled
                onClicked: bar.state.payCash()
            }
            PayButton {
                objectName: "cardButton"
                text: "شبكة"
                iconName: "credit_card"
                fill: AppTheme.current.accentBlue
                enabled: !bar.disabled
                onClicked: bar.state.payCard()
            }
            PayButton {
                objectName: "multiPaymentButton"
                text: "دفع متعدد"
                iconName: "call_split"
                fill: AppTheme.current.accentFill
                ink: AppTheme.current.onAccentFill
                enabled: !bar.disabled
                onClicked: bar.openMultiPayment()
            }
        }
        Label {
            objectName: "changeLine"
            Layout.alignment: Qt.AlignRight
            Layout.topMargin: 8
            visible: bar.sale.cart.changeReturn > 0
            text: Tr.t("change") + ": " + bar.sale.formatAmount(bar.sale.cart.changeReturn) + " " + Tr.t("currency_symbol")
            font.bold: true
            color: AppTheme.current.accentGreen
        }
    }

    PosInvoiceDiscountDialog {
        id: discountDialog
        sale: bar.sale
        barState: bar.state
        onClosed: bar.restoreFocus()
    }
    PosMultiPaymentDialog {
        id: multiDialog
        onClosed: bar.restoreFocus()
    }
}
