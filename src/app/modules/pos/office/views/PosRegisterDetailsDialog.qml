pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The running shift: takings, balances, the unpaid ("advance") part and the totals per
// payment method, with the way on to the shift report and to closing. It follows the
// controller while open: a spinner while fetching, a retry panel when something is missing.
AppDialog {
    id: dialog
    objectName: "registerDetailsDialog"
    property int dialogId: 0
    property DialogHost host: null
    property PosCashRegisterController controller: null

    readonly property bool loading: controller !== null && (controller.registerStatus === StatusRequest.loading
                                                              || controller.shiftDetailsStatus === StatusRequest.loading)
    readonly property bool missing: controller === null || !controller.hasCashRegister || !controller.hasShiftDetails
    readonly property var shift: controller ? controller.shift : ({})

    anchors.centerIn: parent
    width: Math.min(460, (parent ? parent.width : 460) - 48)
    height: Math.min(implicitHeight, (parent ? parent.height : 600) - 48)
    modal: true
    // Holds the keyboard while open (Escape closes it): nothing typed reaches the screen beneath.
    focus: true
    closePolicy: Popup.CloseOnEscape
    title: Tr.t("cash_register_details")

    component SectionTitle: Label {
        objectName: "registerSectionTitle"
        Layout.topMargin: 8
        Layout.bottomMargin: 4
        font.bold: true
        font.pixelSize: 14
        color: AppTheme.current.accentBlueGreyText
    }
    component DetailRow: Item {
        id: row
        property string label: ""
        property real amount: 0
        property bool bold: false
        property color tint: AppTheme.current.bodyTextColor
        Layout.fillWidth: true
        implicitHeight: Math.max(name.implicitHeight, value.implicitHeight) + 4
        Label {
            id: name
            anchors.left: parent.left
            anchors.right: value.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            // At the start of the row whatever the script of the label.
            horizontalAlignment: Text.AlignLeft
            text: row.label
            font.bold: row.bold
            color: row.tint
            elide: Text.ElideRight
        }
        Label {
            id: value
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: NumberFormat.signed2(row.amount)
            font.bold: true
            color: row.tint
        }
    }

    // The shift's figures scroll; the way on (its report, its closing) stays below them, in sight
    // whatever the window's height and the number of payment methods.
    ColumnLayout {
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true
        anchors.fill: parent
        spacing: 4

        Flickable {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(body.implicitHeight, 520)
            contentHeight: body.implicitHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ColumnLayout {
                id: body
                width: parent.width
                spacing: 4

                BusyIndicator {
                    objectName: "detailsSpinner"
                    Layout.alignment: Qt.AlignHCenter
                    Layout.preferredHeight: 120
                    visible: dialog.loading
                    running: visible
                }
                ColumnLayout {
                    objectName: "retryPanel"
                    Layout.fillWidth: true
                    visible: !dialog.loading && dialog.missing
                    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error_outline"; size: 48; color: AppTheme.current.accentOrange }
                    Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("failed_to_load_data") }
                    AppButton {
                        objectName: "retryButton"
                        Layout.alignment: Qt.AlignHCenter
                        text: Tr.t("retry")
                        onClicked: dialog.controller.retryDetails()
                    }
                }
                ColumnLayout {
                    objectName: "shiftSections"
                    Layout.fillWidth: true
                    visible: !dialog.loading && !dialog.missing
                    spacing: 4

                    SectionTitle { text: Tr.t("shift_summary") }
                    DetailRow { label: Tr.t("cash_in_hand"); amount: dialog.shift.cashInHand ?? 0 }
                    DetailRow { label: Tr.t("total_sales"); amount: dialog.shift.totalSale ?? 0 }
                    DetailRow { label: Tr.t("total_returns"); amount: dialog.shift.totalRefund ?? 0; tint: AppTheme.current.accentOrange }
                    DetailRow { label: Tr.t("total_expense"); amount: dialog.shift.totalExpense ?? 0; tint: AppTheme.current.error }

                    SectionTitle { text: Tr.t("balances") }
                    DetailRow { label: Tr.t("expected_cash_balance"); amount: dialog.shift.expectedCashBalance ?? 0; bold: true; tint: AppTheme.current.accentBlue }
                    DetailRow { objectName: "networkBalanceRow"; label: Tr.t("expected_network_balance"); amount: dialog.shift.expectedNetworkBalance ?? 0; bold: true; tint: AppTheme.current.accentPurpleText }

                    SectionTitle { objectName: "advanceSection"; visible: dialog.shift.hasAdvance ?? false; text: "تفاصيل الأجل" }
                    DetailRow {
                        visible: dialog.shift.hasAdvance ?? false
                        label: "المدفوع"
                        amount: dialog.shift.hasAdvance ? dialog.shift.advance.sale : 0
                        tint: AppTheme.current.success
                    }
                    DetailRow {
                        visible: dialog.shift.hasAdvance ?? false
                        label: "المستحق"
                        amount: dialog.shift.hasAdvance ? dialog.shift.advance.net : 0
                        bold: true
                        tint: AppTheme.current.error
                    }

                    SectionTitle { text: Tr.t("payment_methods") }
                    Repeater {
                        model: dialog.shift.methodsWithoutAdvance ?? []
                        delegate: ColumnLayout {
                            id: method
                            required property var modelData
                            Layout.fillWidth: true
                            Label { text: ShiftRows.upperFirst(Tr.t(method.modelData.key)); font.bold: true }
                            DetailRow { label: Tr.t("sales"); amount: method.modelData.sale }
                            DetailRow { label: Tr.t("expense"); amount: method.modelData.expense }
                            DetailRow { label: Tr.t("refund"); amount: method.modelData.refund }
                            DetailRow { label: Tr.t("net"); amount: method.modelData.net; bold: true; tint: AppTheme.current.success }
                            Rectangle { Layout.fillWidth: true; height: 1; color: AppTheme.current.dividerColor }
                        }
                    }
                }
            }
        }
        AppButton {
            objectName: "shiftDetailsButton"
            visible: !dialog.loading && !dialog.missing
            Layout.fillWidth: true
            kind: AppButton.Custom
            customFill: AppTheme.current.accentBlueGrey
            customForeground: AppTheme.current.onAccentFill
            iconName: "receipt"
            text: Tr.t("shift_details")
            onClicked: {
                dialog.close()
                dialog.controller.openShiftReportScreen()
            }
        }
        AppButton {
            objectName: "closeShiftButton"
            Layout.fillWidth: true
            visible: !dialog.loading && !dialog.missing && dialog.controller !== null && dialog.controller.canCloseCashRegister
            kind: AppButton.Custom
            customFill: "transparent"
            customBorder: AppTheme.current.error
            customForeground: AppTheme.current.error
            iconName: "lock"
            text: Tr.t("close_shift")
            onClicked: {
                dialog.close()
                dialog.controller.openCloseDialogLater()
            }
        }
    }

    footer: DialogButtonBox {
        AppButton {
            objectName: "closeButton"
            kind: AppButton.Text
            text: Tr.t("close")
            onClicked: dialog.close()
        }
    }
}
