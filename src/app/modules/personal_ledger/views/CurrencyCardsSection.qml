pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The dashboard's total cards: the first four always, the rest while expanded, and the
// "show more" button when there are more than four; a placeholder card without any totals.
Column {
    id: section
    required property PersonalLedgerController controller
    readonly property real cardWidth: (width - 12) / 2
    spacing: 12

    Rectangle {
        objectName: "noTotalsCard"
        visible: !section.controller.hasCurrencyBalances
        width: section.width
        height: 90
        radius: 16
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        Label {
            anchors.fill: parent
            anchors.margins: 16
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            text: Tr.t("no_transactions_yet_start_by_adding_one")
            color: AppTheme.current.hintColor
        }
    }

    Flow {
        objectName: "firstCards"
        width: section.width
        spacing: 12
        Repeater {
            model: section.controller.firstCards
            delegate: CurrencyCard { width: section.cardWidth }
        }
    }

    Item {
        objectName: "moreCards"
        width: section.width
        height: section.controller.showAllCurrencyCards ? moreFlow.implicitHeight : 0
        clip: true
        visible: height > 0
        Behavior on height { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
        Flow {
            id: moreFlow
            width: parent.width
            spacing: 12
            Repeater {
                model: section.controller.moreCards
                delegate: CurrencyCard { width: section.cardWidth }
            }
        }
    }

    AbstractButton {
        id: more
        objectName: "showMoreButton"
        visible: section.controller.moreCards.count > 0
        anchors.horizontalCenter: parent.horizontalCenter
        padding: 8
        onClicked: section.controller.toggleShowAllCurrencyCards()
        contentItem: RowLayout {
            spacing: 4
            Label {
                text: Tr.t(section.controller.showAllCurrencyCards ? "show_less" : "show_more")
                color: AppTheme.current.primaryColor
                font.bold: true
            }
            AppIcon {
                name: "keyboard_arrow_down"
                color: AppTheme.current.primaryColor
                rotation: section.controller.showAllCurrencyCards ? 180 : 0
                Behavior on rotation { NumberAnimation { duration: 300 } }
            }
        }
    }
}
