pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The balance sheet: assets, liabilities and equity cards, each grouped by the accounts'
// sub-types, with the section's total; a section without accounts is not drawn.
Page {
    id: page
    objectName: "BalanceSheetView"
    required property ReportsController controller
    background: HomeBackground {}

    header: ToolBar {
        background: Item {}
        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 8
            Label {
                Layout.fillWidth: true
                text: Tr.t("Balance Sheet")
                font.pixelSize: 22
                font.bold: true
                color: AppTheme.current.bodyTextColor
            }
            IconButton {
                objectName: "exportButton"
                iconName: "download"
                enabled: page.controller.balanceSheetSections.length > 0
                opacity: enabled ? 1 : 0.4
                ToolTip.visible: hovered
                ToolTip.text: "تصدير إلى Excel"
                onClicked: page.controller.exportToExcel()
            }
            IconButton {
                objectName: "closeButton"
                iconName: "close"
                onClicked: Router.back()
            }
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status
        Flickable {
            id: flick
            anchors.fill: parent
            contentHeight: sections.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: sections
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 16
                Repeater {
                    model: page.controller.balanceSheetSections
                    delegate: StyledCard {
                        id: card
                        required property var modelData
                        Layout.fillWidth: true
                        Label { text: Tr.t(card.modelData.title); font.bold: true; font.pixelSize: 18; color: AppTheme.current.bodyTextColor }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        Repeater {
                            model: card.modelData.groups
                            delegate: ColumnLayout {
                                id: group
                                required property var modelData
                                Layout.fillWidth: true
                                Label { text: group.modelData.label; font.bold: true; color: AppTheme.current.bodyTextColor }
                                Repeater {
                                    model: group.modelData.accounts
                                    delegate: StatementLine {
                                        required property var modelData
                                        label: modelData.name
                                        amount: modelData.balance
                                    }
                                }
                                Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                            }
                        }
                        StatementLine { label: Tr.t("Totals"); amount: card.modelData.total; bold: true }
                    }
                }
            }
        }
    }
}
