pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One expense: its reference, date, category and people; its amounts and payment status;
// its payment lines. The opener starts the fetch; "retry" fetches again.
Page {
    id: page
    objectName: "PosExpenseDetailsView"
    required property PosExpenseController controller
    readonly property var expense: controller.selectedExpense
    readonly property int status: controller.expenseDetailsStatus
    // The expense id the screen was opened with (read once, when it is made).
    readonly property var routeArgument: Router.currentArguments()
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("expense_details")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    component DetailRow: RowLayout {
        id: row
        property string label: ""
        property string value: ""
        property string tone: ""
        property bool strong: false
        Layout.fillWidth: true
        Label {
            Layout.preferredWidth: 2
            Layout.fillWidth: true
            text: row.label
            color: AppTheme.current.hintColor
        }
        Item {
            Layout.preferredWidth: 3
            Layout.fillWidth: true
            implicitHeight: Math.max(plain.implicitHeight, badge.implicitHeight)
            Label {
                id: plain
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.tone === ""
                text: row.value !== "" ? row.value : "-"
                font.weight: Font.Medium
                font.bold: row.strong
                font.pixelSize: row.strong ? 16 : 14
                color: row.strong ? AppTheme.current.error : AppTheme.current.bodyTextColor
            }
            ToneChip {
                id: badge
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                visible: row.tone !== ""
                text: row.value
                tone: row.tone
                fontSize: 12
                radius: 6
            }
        }
    }
    component Card: Rectangle {
        default property alias content: column.data
        Layout.fillWidth: true
        implicitHeight: column.implicitHeight + 24
        radius: 12
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        ColumnLayout {
            id: column
            anchors.fill: parent
            anchors.margins: 12
            spacing: 8
        }
    }
    component Divider: Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.status === StatusRequest.loading
        running: visible
    }

    ColumnLayout {
        objectName: "detailsErrorPanel"
        anchors.centerIn: parent
        visible: page.status !== StatusRequest.loading && page.status !== StatusRequest.success && !page.controller.hasSelectedExpense
        AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error_outline"; size: 56; color: AppTheme.current.error }
        Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("failed_to_load_details") }
        AppButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            iconName: "refresh"
            text: Tr.t("retry")
            onClicked: page.controller.retryDetails(page.routeArgument)
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.margins: 16
        visible: page.status !== StatusRequest.loading && page.controller.hasSelectedExpense
        contentHeight: column.implicitHeight
        clip: true
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12

            Card {
                objectName: "headerCard"
                DetailRow { label: Tr.t("ref_no"); value: page.expense.refNo ?? "" }
                Divider {}
                DetailRow { label: Tr.t("date"); value: page.expense.dateText ?? "" }
                Divider { visible: (page.expense.categoryName ?? "") !== "" }
                DetailRow { visible: (page.expense.categoryName ?? "") !== ""; label: Tr.t("category"); value: page.expense.categoryName ?? "" }
                Divider { visible: (page.expense.subCategoryName ?? "") !== "" }
                DetailRow { visible: (page.expense.subCategoryName ?? "") !== ""; label: Tr.t("sub_category"); value: page.expense.subCategoryName ?? "" }
                Divider { visible: (page.expense.expenseForName ?? "") !== "" }
                DetailRow { visible: (page.expense.expenseForName ?? "") !== ""; label: Tr.t("expense_for"); value: page.expense.expenseForName ?? "" }
                Divider { visible: (page.expense.contactName ?? "") !== "" }
                DetailRow { visible: (page.expense.contactName ?? "") !== ""; label: Tr.t("contact"); value: page.expense.contactName ?? "" }
                Divider { visible: (page.expense.notes ?? "") !== "" }
                DetailRow { visible: (page.expense.notes ?? "") !== ""; label: Tr.t("notes"); value: page.expense.notes ?? "" }
            }

            Card {
                objectName: "financialCard"
                Label { text: Tr.t("financial_details"); font.bold: true }
                DetailRow { label: Tr.t("total_before_tax"); value: NumberFormat.grouped2(page.expense.totalBeforeTax ?? 0) + " " + Tr.t("currency_symbol") }
                DetailRow {
                    objectName: "taxRow"
                    visible: (page.expense.taxAmount ?? 0) > 0
                    label: Tr.t("tax_amount")
                    value: NumberFormat.grouped2(page.expense.taxAmount ?? 0) + " " + Tr.t("currency_symbol")
                }
                Divider {}
                DetailRow {
                    label: Tr.t("final_total")
                    value: NumberFormat.grouped2(page.expense.finalTotal ?? 0) + " " + Tr.t("currency_symbol")
                    strong: true
                }
                Divider {}
                DetailRow {
                    objectName: "paymentStatusRow"
                    label: Tr.t("payment_status")
                    value: page.expense.paymentStatus ?? ""
                    tone: page.controller.paymentStatusTone(page.expense.paymentStatus ?? "")
                }
            }

            Card {
                objectName: "paymentLinesCard"
                visible: (page.expense.paymentLines ?? []).length > 0
                Label { text: Tr.t("payment_details"); font.bold: true }
                Repeater {
                    model: page.expense.paymentLines ?? []
                    delegate: ColumnLayout {
                        id: line
                        required property var modelData
                        Layout.fillWidth: true
                        RowLayout {
                            AppIcon { name: page.controller.paymentMethodIcon(line.modelData.method); color: AppTheme.current.accentBlueGreyText }
                            Label { Layout.fillWidth: true; text: Tr.t(page.controller.paymentMethodName(line.modelData.method)) }
                            Label { text: NumberFormat.grouped2(line.modelData.amount) + " " + Tr.t("currency_symbol"); font.bold: true }
                        }
                        Label { visible: line.modelData.note !== ""; text: line.modelData.note; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                        Label {
                            visible: line.modelData.transactionNo !== ""
                            text: Tr.t("transaction_no") + ": " + line.modelData.transactionNo
                            color: AppTheme.current.hintColor
                            font.pixelSize: 12
                        }
                        Divider {}
                    }
                }
            }
        }
    }
}
