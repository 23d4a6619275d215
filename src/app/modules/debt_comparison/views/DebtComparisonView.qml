pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The debt comparison in one currency at a time: the ledger's currencies to choose from, the
// largest debtor and creditor, three filters, and one card per contact with what it owes, what
// is owed to it, the net and the commitment bar. Its texts are Arabic in both languages.
Page {
    id: page
    objectName: "DebtComparisonView"
    required property DebtComparisonController controller
    readonly property var topDebtor: controller.topDebtor
    readonly property var topCreditor: controller.topCreditor
    background: Rectangle { color: AppTheme.current.pageBackground }

    // The colour of a tone the controller names.
    function toneColor(tone: string): color {
        return tone === "positive" || tone === "high" ? AppTheme.current.success
             : tone === "negative" || tone === "low" ? AppTheme.current.error
             : tone === "mid" ? AppTheme.current.accentOrange
             : AppTheme.current.hintColor
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "debtComparisonBack"
                onClicked: Router.back()
            }
            Label {
                Layout.fillWidth: true
                text: "مقارنة الديون"
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.controller.isLoading
        running: visible
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12
        visible: !page.controller.isLoading

        // The currency of every figure below.
        Flow {
            objectName: "currencyChooser"
            Layout.fillWidth: true
            spacing: 8
            visible: page.controller.currencies.length > 0
            Repeater {
                model: page.controller.currencies
                delegate: PrimaryButton {
                    required property string modelData
                    objectName: "currencyChip_" + modelData
                    text: modelData
                    // Not checkable: a click on the chosen chip leaves it chosen.
                    checked: page.controller.currency === modelData
                    lit: checked
                    onClicked: page.controller.chooseCurrency(modelData)
                }
            }
        }

        RowLayout {
            objectName: "topCards"
            Layout.fillWidth: true
            spacing: 12
            visible: page.topDebtor.name !== undefined || page.topCreditor.name !== undefined
            DebtTopCard {
                objectName: "topDebtorCard"
                visible: page.topDebtor.name !== undefined
                caption: "أكبر مدين"
                card: page.topDebtor
                amountColor: AppTheme.current.success
            }
            DebtTopCard {
                objectName: "topCreditorCard"
                visible: page.topCreditor.name !== undefined
                caption: "أكبر دائن"
                card: page.topCreditor
                amountColor: AppTheme.current.error
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            Repeater {
                model: [
                    // The filters in their order: all, owed to me, I owe.
                    { label: "الكل", filter: 0 },
                    { label: "لك فقط", filter: 1 },
                    { label: "عليك فقط", filter: 2 }
                ]
                delegate: PrimaryButton {
                    required property var modelData
                    objectName: "filterChip_" + modelData.filter
                    text: modelData.label
                    // Not checkable: a click on the chosen chip leaves it chosen.
                    checked: page.controller.currentFilter === modelData.filter
                    lit: checked
                    onClicked: page.controller.changeFilter(modelData.filter)
                }
            }
        }

        Label {
            objectName: "noDebts"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: page.controller.filteredDebts.count === 0
            text: "لا توجد بيانات"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: AppTheme.current.hintColor
        }

        ListView {
            id: list
            objectName: "debtList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: count > 0
            clip: true
            spacing: 12
            model: page.controller.filteredDebts
            delegate: BorderedCard {
                id: debt
                required property string name
                required property string statusLabel
                required property string tone
                required property string owedToYouText
                required property string youOweText
                required property string netText
                required property real commitment
                required property string commitmentTone
                required property string commitmentText
                objectName: "debtRow"
                width: ListView.view.width
                implicitHeight: rowContent.implicitHeight + 32

                ColumnLayout {
                    id: rowContent
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 16
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            text: debt.name
                            textFormat: Text.PlainText
                            font.bold: true
                            font.pixelSize: 16
                            elide: Text.ElideRight
                            horizontalAlignment: Text.AlignLeft
                        }
                        Label {
                            objectName: "debtStatus"
                            text: debt.statusLabel
                            color: page.toneColor(debt.tone)
                            font.bold: true
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        DebtAmountColumn { Layout.fillWidth: true; Layout.preferredWidth: 1; caption: "عليه"; amount: debt.owedToYouText; amountColor: AppTheme.current.success }
                        DebtAmountColumn { Layout.fillWidth: true; Layout.preferredWidth: 1; caption: "له"; amount: debt.youOweText; amountColor: AppTheme.current.error }
                        DebtAmountColumn { Layout.fillWidth: true; Layout.preferredWidth: 1; caption: "الصافي"; amount: debt.netText; amountColor: page.toneColor(debt.tone) }
                    }
                    ProgressBar {
                        objectName: "commitmentBar"
                        Layout.fillWidth: true
                        value: debt.commitment
                        Material.accent: page.toneColor(debt.commitmentTone)
                    }
                    Label {
                        text: debt.commitmentText
                        color: AppTheme.current.hintColor
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
