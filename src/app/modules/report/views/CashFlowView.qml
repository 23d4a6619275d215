pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The cash-flow statement: operating, investing and financing cards (lines of 0 left out)
// and the summary of the change in cash.
Page {
    id: page
    objectName: "CashFlowView"
    required property ReportsController controller
    readonly property var data: controller.cashFlowView
    background: Rectangle { color: AppTheme.current.pageBackground }

    function tone(negative: bool): string {
        return negative ? "accentRed" : "gainText"
    }

    header: ReportTitleBar {
        title: Tr.t("cash_flow_statement")
        showExport: true
        exportEnabled: page.data.sections !== undefined
        onExportRequested: page.controller.exportToExcel()
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status
        Flickable {
            id: flick
            anchors.fill: parent
            contentHeight: cards.implicitHeight + 32
            clip: true
            ColumnLayout {
                id: cards
                x: 16
                y: 16
                width: flick.width - 32
                spacing: 16
                Repeater {
                    model: page.data.sections ?? []
                    delegate: StyledCard {
                        id: section
                        required property var modelData
                        Layout.fillWidth: true
                        Label { text: Tr.t(section.modelData.title); font.bold: true; color: AppTheme.current.bodyTextColor; wrapMode: Text.WordWrap; Layout.fillWidth: true }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        Repeater {
                            model: section.modelData.lines
                            delegate: StatementLine {
                                required property var modelData
                                label: Tr.t(modelData.name)
                                amount: modelData.amount
                                colour: page.tone(modelData.negative)
                            }
                        }
                        Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                        StatementLine {
                            label: Tr.t("net_cash_from_activities")
                            amount: section.modelData.total
                            bold: true
                            colour: page.tone(section.modelData.totalNegative)
                        }
                    }
                }
                StyledCard {
                    Layout.fillWidth: true
                    StatementLine {
                        objectName: "netChangeLine"
                        label: Tr.t("net_increase_decrease_in_cash")
                        amount: page.data.netChange ?? "0.00"
                        bold: true
                        colour: page.tone(page.data.netChangeNegative ?? false)
                    }
                    StatementLine {
                        label: Tr.t("cash_at_beginning_of_period")
                        amount: page.data.beginning ?? "0.00"
                        colour: page.tone(page.data.beginningNegative ?? false)
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                    StatementLine {
                        label: Tr.t("cash_at_end_of_period")
                        amount: page.data.ending ?? "0.00"
                        bold: true
                        colour: page.tone(page.data.endingNegative ?? false)
                    }
                }
            }
        }
    }
}
