pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The kitchen ticket card's body: send the current cart to the kitchen, and test the brand
// routing with one ticket per kitchen printer.
ColumnLayout {
    id: section
    required property PosSaleController sale
    spacing: 8

    Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        text: Tr.t("kot_description")
        wrapMode: Text.Wrap
        color: AppTheme.current.hintColor
    }
    AppButton {
        objectName: "printKotButton"
        Layout.fillWidth: true
        iconName: "restaurant"
        working: section.sale.printing.isKotPrinting
        enabled: !section.sale.printing.isKotPrinting
        text: section.sale.printing.isKotPrinting ? Tr.t("printing") : Tr.t("print_kot")
        onClicked: section.sale.printing.startKotDispatch()
    }
    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        horizontalAlignment: Text.AlignLeft
        text: Tr.t("test_kot_description")
        wrapMode: Text.Wrap
        color: AppTheme.current.hintColor
    }
    AppButton {
        objectName: "brandRoutingButton"
        Layout.fillWidth: true
        kind: AppButton.Custom
        customFill: AppTheme.current.cardColor
        customForeground: AppTheme.current.primaryColor
        customBorder: AppTheme.current.primaryColor
        iconName: "alt_route"
        enabled: !section.sale.printing.isTestingKot
        text: Tr.t("test_brand_routing")
        onClicked: section.sale.printing.startBrandRoutingTest()
    }
}
