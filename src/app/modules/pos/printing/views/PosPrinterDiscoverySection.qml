pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The end of the printing card: printers found on the network, the scan button, and a menu
// per printer that makes it the cashier or the default kitchen printer.
ColumnLayout {
    id: section
    objectName: "discoverySection"
    required property PosPrinterDiscovery discovery
    readonly property int found: discovery ? discovery.discoveredPrinters.count : 0
    readonly property bool scanning: discovery ? discovery.isDiscovering : false
    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: Tr.t("printers_found")
                font.bold: true
                font.pixelSize: 14
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignLeft
                text: Tr.t("network") + " & " + Tr.t("bluetooth")
                font.pixelSize: 10
                color: AppTheme.current.hintColor
            }
        }
        BusyIndicator {
            objectName: "discoverySpinner"
            visible: section.scanning
            running: visible
            implicitWidth: 16
            implicitHeight: 16
        }
        IconButton {
            objectName: "discoverButton"
            visible: !section.scanning
            iconName: "refresh"
            iconSize: 20
            ToolTip.visible: hovered
            ToolTip.text: Tr.t("discover_printers")
            onClicked: section.discovery.discover()
        }
    }
    Item { implicitHeight: 12 }
    Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        visible: section.scanning && section.found === 0
        horizontalAlignment: Text.AlignHCenter
        text: Tr.t("scanning")
        font.pixelSize: 12
        color: AppTheme.current.hintColor
    }
    Label {
        objectName: "noPrintersFound"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        visible: !section.scanning && section.found === 0
        text: Tr.t("no_printers_found")
        font.pixelSize: 12
        color: AppTheme.current.hintColor
    }
    Repeater {
        model: section.discovery ? section.discovery.discoveredPrinters : null
        delegate: RowLayout {
            id: row
            required property int index
            required property string name
            required property string address
            required property bool isBluetooth
            Layout.fillWidth: true
            spacing: 12
            AppIcon {
                name: row.isBluetooth ? "bluetooth" : "wifi"
                size: 20
                color: row.isBluetooth ? AppTheme.current.accentBlue : AppTheme.current.accentGreen
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 0
                Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: row.name; elide: Text.ElideRight }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    text: (row.isBluetooth ? "Bluetooth" : "Network") + ": " + row.address
                    font.pixelSize: 10
                    color: AppTheme.current.hintColor
                }
            }
            IconButton {
                iconName: "more_vert"
                iconSize: 18
                onClicked: roleMenu.popup()
                AppMenu {
                    id: roleMenu
                    MenuItem { text: "تعيين كاشير"; onTriggered: section.discovery.assign(row.index, "cashier") }
                    MenuItem { text: "تعيين مطبخ افتراضي"; onTriggered: section.discovery.assign(row.index, "kitchen") }
                }
            }
        }
    }
}
