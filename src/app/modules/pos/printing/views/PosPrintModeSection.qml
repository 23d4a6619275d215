pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The print settings of the printing card: how kitchen tickets are routed, automatic printing
// after a sale, the printed receipt's template, the two test prints, the kitchen-ticket switch
// and the direct-print switch. Every control shows the cashier controller's value and hands a
// change to it.
ColumnLayout {
    id: section
    required property PosSaleController sale
    spacing: 4

    component Heading: Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        horizontalAlignment: Text.AlignLeft
        font.bold: true
    }
    // A switch with a title and a grey subtitle; `checked` follows the stored value.
    component SettingSwitch: SwitchDelegate {
        id: control
        property string subtitle
        property bool value
        Layout.fillWidth: true
        checked: value
        onValueChanged: checked = value
        contentItem: ColumnLayout {
            spacing: 2
            Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: control.text; font.bold: true; wrapMode: Text.Wrap }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: control.subtitle
                font.pixelSize: 12
                color: AppTheme.current.hintColor
                wrapMode: Text.Wrap
            }
        }
    }

    // A choice that shows the stored value: a tap hands the choice on, the stored value checks it.
    component Choice: RadioButton {
        autoExclusive: false
        checkable: false
    }

    Heading { text: Tr.t("kot_print_mode") }
    Repeater {
        model: [
            { label: "kot_print_off", value: "off" },
            { label: "kot_single_printer", value: "single_default" },
            { label: "kot_by_brand", value: "by_brand" }
        ]
        delegate: Choice {
            required property var modelData
            objectName: "kitchenMode_" + modelData.value
            text: Tr.t(modelData.label)
            checked: section.sale.printing.kitchenMode === modelData.value
            onClicked: section.sale.printing.setPrintSetting("pos_kitchen_mode", modelData.value)
        }
    }

    SettingSwitch {
        objectName: "autoPrintSwitch"
        text: Tr.t("auto_print_after_sale")
        subtitle: section.sale.printing.autoPrintAfterSale ? Tr.t("auto_print_enabled_desc") : Tr.t("auto_print_disabled_desc")
        value: section.sale.printing.autoPrintAfterSale
        onToggled: section.sale.printing.setPrintSetting("pos_auto_print_after_sale", checked)
    }

    Heading { text: "قالب الفاتورة المطبوعة" }
    Repeater {
        model: [
            { label: "فاتورة عربي", value: "arabic" },
            { label: "فاتورة عربي + English", value: "arabic_english" }
        ]
        delegate: Choice {
            required property var modelData
            text: modelData.label
            checked: section.sale.printing.receiptTemplate === modelData.value
            onClicked: section.sale.printing.setPrintSetting("pos_receipt_template", modelData.value)
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 8
        spacing: 8
        AppButton {
            objectName: "testCashierButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            iconName: "print"
            working: section.sale.printing.isTestingCashier
            text: Tr.t("test_cashier")
            enabled: !section.sale.printing.isTestingCashier
            onClicked: section.sale.printing.startCashierTest()
        }
        AppButton {
            objectName: "testKotButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            iconName: "restaurant"
            working: section.sale.printing.isTestingKot
            text: Tr.t("test_kot_printing")
            enabled: !section.sale.printing.isTestingKot
            onClicked: section.sale.printing.startKotTest()
        }
    }

    SettingSwitch {
        objectName: "kotSwitch"
        text: Tr.t("enable_kot")
        subtitle: Tr.t("kot_description")
        value: section.sale.printing.kotEnabled
        onToggled: section.sale.printing.setPrintSetting("pos_enable_kot", checked)
    }
    SettingSwitch {
        objectName: "directPrintSwitch"
        text: Tr.t("direct_print_mode")
        subtitle: Tr.t("direct_print_description")
        value: section.sale.printing.directPrintEnabled
        onToggled: section.sale.printing.setPrintSetting("pos_direct_print", checked)
    }
}
