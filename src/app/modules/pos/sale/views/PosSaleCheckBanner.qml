pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Where the current cart's last sale stands when its request got no answer: shown while the
// sales history is read for it and, after the history has not shown it, with what to do next,
// until the sale is found or sent again (its cart closes only then). The cashier can always
// settle it: read the history again, pick the sale it became from those recorded since, or send
// it again.
Rectangle {
    id: banner
    objectName: "saleCheckBanner"
    required property PosSaleController sale
    readonly property PosSaleOutcome outcome: sale.outcome
    readonly property bool checking: outcome.saleCheck === PosSaleOutcome.SaleCheckRunning

    visible: outcome.saleCheck !== PosSaleOutcome.NoSaleCheck
    implicitHeight: column.implicitHeight + 16
    radius: 8
    color: "transparent"
    border.color: AppTheme.current.accentOrange
    Wash { radius: 8; color: AppTheme.current.accentOrange }

    component Action: Button {
        id: action
        property string iconName
        flat: true
        enabled: !banner.sale.submitting
        font.pixelSize: 12
        contentItem: RowLayout {
            spacing: 4
            AppIcon { name: action.iconName; size: 16; color: AppTheme.current.accentOrange }
            Label { text: action.text; font: action.font; color: AppTheme.current.bodyTextColor }
        }
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 8
        spacing: 4
        RowLayout {
            Layout.fillWidth: true
            spacing: 8
            BusyIndicator {
                visible: banner.checking
                running: banner.checking
                Layout.preferredWidth: 24
                Layout.preferredHeight: 24
            }
            AppIcon {
                visible: !banner.checking
                name: "sync_problem"
                size: 22
                color: AppTheme.current.accentOrange
            }
            Label {
                objectName: "saleCheckText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                font.pixelSize: 13
                text: {
                    switch (banner.outcome.saleCheck) {
                    case PosSaleOutcome.SaleCheckRunning: return Tr.t("sale_may_have_been_recorded")
                    case PosSaleOutcome.SaleNotFoundYet: return Tr.t("sale_not_in_history")
                    case PosSaleOutcome.SaleOutcomeUnknown: return Tr.t("sale_outcome_still_unknown")
                    }
                    return ""
                }
            }
        }
        Flow {
            Layout.fillWidth: true
            visible: !banner.checking
            spacing: 4
            Action {
                objectName: "checkSaleAgainButton"
                iconName: "refresh"
                text: Tr.t("check_sale_again")
                onClicked: banner.sale.checkSaleAgain()
            }
            Action {
                objectName: "saleWasRecordedButton"
                iconName: "fact_check"
                text: Tr.t("sale_was_recorded_choose")
                onClicked: picker.open()
            }
            Action {
                objectName: "sendSaleAgainButton"
                iconName: "send"
                text: Tr.t("send_sale_again")
                onClicked: banner.sale.sendSaleAgain()
            }
        }
    }

    PosRecordedSalePicker {
        id: picker
        sale: banner.sale
    }
}
