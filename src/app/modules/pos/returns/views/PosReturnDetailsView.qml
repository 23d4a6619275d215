pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One recorded return: its invoice, date and total, the items that came back and the
// refunds paid. The route's argument is the return id; opening the screen loads it.
Page {
    id: page
    objectName: "PosReturnDetailsView"
    required property PosReturnController controller
    readonly property var routeArgument: Router.currentArguments()
    readonly property var details: controller.returnDetailsView
    background: Rectangle { color: AppTheme.current.pageBackground }

    Component.onCompleted: controller.openReturnDetails(routeArgument)

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("return_details")
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "printButton"
                iconName: "print"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("print")
                onClicked: page.controller.printReturnDetails(page.routeArgument)
            }
        }
    }

    component InfoLine: RowLayout {
        id: line
        property string label: ""
        property string value: ""
        property bool strong: false
        Layout.fillWidth: true
        Label { Layout.fillWidth: true; text: line.label; font.bold: true }
        Label {
            text: line.value
            font.bold: line.strong
            font.pixelSize: line.strong ? 18 : 14
            color: line.strong ? AppTheme.current.error : AppTheme.current.bodyTextColor
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.returnDetailsStatus

        Flickable {
            anchors.fill: parent
            visible: page.controller.hasReturnDetails
            contentHeight: column.implicitHeight + 24
            clip: true
            ColumnLayout {
                id: column
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 10

                Pane {
                    objectName: "infoCard"
                    Layout.fillWidth: true
                    padding: 12
                    background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
                    ColumnLayout {
                        anchors.fill: parent
                        spacing: 8
                        InfoLine { label: Tr.t("invoice_no"); value: page.details.invoiceNo ?? "" }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        InfoLine { label: Tr.t("date"); value: page.details.date ?? "" }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        InfoLine {
                            label: Tr.t("total_amount")
                            value: (page.details.total ?? "0") + " " + Tr.t("currency_symbol")
                            strong: true
                        }
                    }
                }

                Label { text: Tr.t("returned_items"); font.bold: true; font.pixelSize: 17 }
                Repeater {
                    model: page.details.items ?? []
                    delegate: Pane {
                        id: item
                        required property var modelData
                        Layout.fillWidth: true
                        padding: 12
                        background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
                        RowLayout {
                            anchors.fill: parent
                            ColumnLayout {
                                Layout.fillWidth: true
                                Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: item.modelData.name; font.bold: true; elide: Text.ElideRight }
                                Label { text: Tr.t("quantity") + ": " + item.modelData.quantity; color: AppTheme.current.hintColor }
                            }
                            Label { text: NumberFormat.fixed2(item.modelData.amount) + " " + Tr.t("currency_symbol"); font.bold: true }
                        }
                    }
                }

                Label {
                    objectName: "refundsTitle"
                    visible: (page.details.refunds ?? []).length > 0
                    text: Tr.t("refunds")
                    font.bold: true
                    font.pixelSize: 17
                }
                Repeater {
                    model: page.details.refunds ?? []
                    delegate: Pane {
                        id: refund
                        required property var modelData
                        Layout.fillWidth: true
                        padding: 12
                        background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
                        RowLayout {
                            anchors.fill: parent
                            AppIcon { name: "payment"; color: AppTheme.current.success }
                            Label { Layout.fillWidth: true; text: refund.modelData.method }
                            Label {
                                text: refund.modelData.amount + " " + Tr.t("currency_symbol")
                                font.bold: true
                                color: AppTheme.current.success
                            }
                        }
                    }
                }
            }
        }
    }
}
