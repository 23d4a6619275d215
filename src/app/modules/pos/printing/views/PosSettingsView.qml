pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The settings of the point of sale: printing, operations, the customer, return and discount
// screens, what the cashier screen shows, and the cashier's keyboard shortcuts.
Page {
    id: page
    objectName: "PosSettingsView"
    required property PosSettingsViewState controller
    readonly property PosController pos: controller.pos
    readonly property PosSaleController sale: controller.sale
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("pos_settings")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    component SectionCard: Pane {
        id: card
        property string title
        property string iconName
        default property alias content: body.data
        Layout.fillWidth: true
        padding: 12
        background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 8
            RowLayout {
                visible: card.title.length > 0
                spacing: 8
                AppIcon { name: card.iconName; color: AppTheme.current.primary }
                Label { text: card.title; font.bold: true; font.pixelSize: 18 }
            }
        }
    }

    component LinkTile: ItemDelegate {
        id: tile
        property string iconName
        property string title
        property string subtitle
        property string route
        property color tint: AppTheme.current.primary
        Layout.fillWidth: true
        onClicked: page.controller.openRoute(route)
        contentItem: RowLayout {
            spacing: 12
            Rectangle {
                implicitWidth: 40; implicitHeight: 40; radius: 20
                color: "transparent"
                Wash { radius: 20; color: tile.tint; opacity: 0.15 }
                AppIcon { anchors.centerIn: parent; name: tile.iconName; color: tile.tint }
            }
            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2
                Label { text: tile.title; font.bold: true }
                Label { Layout.fillWidth: true; text: tile.subtitle; elide: Text.ElideRight; font.pixelSize: 12; color: AppTheme.current.hintColor }
            }
            AppIcon { name: "chevron_right"; followsReadingDirection: true; color: AppTheme.current.hintColor }
        }
    }

    Flickable {
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        clip: true
        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 16

            SectionCard {
                objectName: "printingCard"
                title: Tr.t("printing_settings")
                iconName: "print"
                PosPrintModeSection {
                    Layout.fillWidth: true
                    sale: page.sale
                }
                LinkTile {
                    objectName: "managePrintersTile"
                    visible: page.sale.printing.directPrintEnabled
                    iconName: "print"
                    title: Tr.t("manage_printers")
                    subtitle: Tr.t("manage_printers_desc")
                    route: "/pos/printers"
                }
                PosReceiptFooterLogoSection {
                    Layout.fillWidth: true
                    sale: page.sale
                }
                PosPrinterDiscoverySection {
                    Layout.fillWidth: true
                    Layout.topMargin: 8
                    discovery: page.controller.discovery
                }
            }
            SectionCard {
                objectName: "kitchenCard"
                visible: page.sale.printing.kotEnabled
                title: Tr.t("kitchen_order_ticket")
                iconName: "restaurant"
                PosKitchenTicketSection {
                    Layout.fillWidth: true
                    sale: page.sale
                }
            }
            SectionCard {
                title: Tr.t("transactions")
                iconName: "settings"
                CustomDropdownTile {
                    objectName: "thermalTypeChoice"
                    Layout.fillWidth: true
                    label: "نوع قالب الطباعة (Thermal)"
                    value: page.sale.printing.thermalReceiptType
                    choices: ["native", "html"]
                    onActivated: choice => page.sale.printing.setThermalReceiptType(choice)
                }
                LinkTile {
                    iconName: "receipt"
                    title: Tr.t("shift_details")
                    subtitle: Tr.t("view_shift_summary")
                    route: "/pos/shift-details"
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                Layout.bottomMargin: 8
                spacing: 8
                SectionCard {
                    LinkTile {
                        objectName: "customersTile"
                        iconName: "people"
                        title: Tr.t("customers")
                        subtitle: Tr.t("manage_customers_description")
                        route: "/pos/customers"
                        tint: AppTheme.current.accentBlue
                    }
                }
                SectionCard {
                    LinkTile {
                        iconName: "assignment_return"
                        title: Tr.t("returns_list")
                        subtitle: Tr.t("view_returns_history")
                        route: "/pos/returns-list"
                        tint: AppTheme.current.accentRed
                    }
                }
                SectionCard {
                    LinkTile {
                        iconName: "local_offer"
                        title: Tr.t("discounts")
                        subtitle: Tr.t("manage_discounts_description")
                        route: "/pos/discounts"
                        tint: AppTheme.current.accentGreen
                    }
                }
            }
            SectionCard {
                title: "إعدادات الإظهار في الكاشير"
                iconName: "visibility"
                Repeater {
                    model: [
                        { key: "show_products", label: "إظهار المنتجات" },
                        { key: "show_tables", label: "إظهار الطاولات" },
                        { key: "show_service_staff", label: "إظهار النادل" }
                    ]
                    delegate: SwitchDelegate {
                        id: visibilitySwitch
                        required property var modelData
                        Layout.fillWidth: true
                        text: modelData.label
                        // The switch follows the server's reply, never the tap.
                        readonly property bool serverValue: modelData.key === "show_products" ? page.pos.showProducts
                                                          : modelData.key === "show_tables" ? page.pos.showTables : page.pos.showServiceStaff
                        checked: serverValue
                        onServerValueChanged: checked = serverValue
                        onToggled: {
                            const wanted = checked
                            checked = serverValue
                            page.controller.changeVisibility(modelData.key, wanted)
                        }
                    }
                }
            }
            SectionCard {
                title: "اختصارات الكاشير"
                iconName: "keyboard"
                BusyIndicator {
                    Layout.alignment: Qt.AlignHCenter
                    running: page.pos.shortcutsStatus === StatusRequest.loading && shortcutList.count === 0
                    visible: running
                }
                Label {
                    visible: shortcutList.count === 0 && page.pos.shortcutsStatus !== StatusRequest.loading
                    text: "لا توجد اختصارات متاحة"
                }
                Repeater {
                    id: shortcutList
                    model: page.pos.posShortcuts
                    delegate: Rectangle {
                        id: shortcutRow
                        required property string actionKey
                        required property string label
                        required property var labelAr
                        required property var description
                        required property var shortcut
                        required property var defaultShortcut
                        required property bool isEnabled
                        readonly property string title: (labelAr || "").trim().length > 0 ? labelAr : label
                        Layout.fillWidth: true
                        implicitHeight: shortcutLayout.implicitHeight + 16
                        radius: 10
                        color: "transparent"
                        border.color: AppTheme.current.dividerColor
                        RowLayout {
                            id: shortcutLayout
                            anchors.fill: parent
                            anchors.margins: 8
                            spacing: 8
                            AppIcon { name: "keyboard"; color: AppTheme.current.hintColor }
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label { text: shortcutRow.title; font.bold: true }
                                Label {
                                    visible: (shortcutRow.description || "").trim().length > 0
                                    text: shortcutRow.description || ""
                                    font.pixelSize: 12
                                }
                                Label { text: "الحالي: " + (shortcutRow.shortcut ? shortcutRow.shortcut : "-"); font.pixelSize: 12; color: AppTheme.current.hintColor }
                                Label {
                                    text: "الافتراضي: " + (shortcutRow.defaultShortcut ? shortcutRow.defaultShortcut : "-")
                                    font.pixelSize: 12
                                    color: AppTheme.current.hintColor
                                }
                            }
                            Switch {
                                checked: shortcutRow.isEnabled
                                onToggled: {
                                    const wanted = checked
                                    checked = shortcutRow.isEnabled
                                    page.controller.changeShortcutEnabled(shortcutRow.actionKey, wanted, shortcutRow.shortcut || "")
                                }
                            }
                            ToolButton {
                                contentItem: AppIcon { name: "edit"; color: AppTheme.current.primary }
                                onClicked: editDialog.edit(shortcutRow.actionKey, shortcutRow.labelAr === null || shortcutRow.labelAr === undefined
                                                           ? shortcutRow.label : shortcutRow.labelAr, shortcutRow.shortcut || "",
                                                           shortcutRow.defaultShortcut || "", shortcutRow.isEnabled)
                            }
                        }
                    }
                }
            }
        }
    }

    AppDialog {
        id: editDialog
        property string actionKey
        property string defaultShortcut
        property bool enabledNow: true
        function edit(key: string, name: string, current: string, fallback: string, enabledFlag: bool) {
            actionKey = key
            defaultShortcut = fallback
            enabledNow = enabledFlag
            title = "تعديل اختصار " + name
            shortcutField.text = current
            open()
        }
        modal: true
        anchors.centerIn: Overlay.overlay
        width: 420
        onOpened: shortcutField.forceActiveFocus()
        Connections {
            target: page.controller
            function onShortcutDialogDone() { editDialog.close() }
        }
        TextField {
            id: shortcutField
            width: parent.width
            placeholderText: editDialog.defaultShortcut.length > 0 ? editDialog.defaultShortcut : "مثال: CTRL+P"
            Accessible.name: "الاختصار"
        }
        footer: DialogButtonBox {
            Button { text: Tr.t("cancel"); flat: true; onClicked: editDialog.close() }
            Button { text: "استعادة الافتراضي"; flat: true; onClicked: page.controller.restore(editDialog.actionKey, editDialog.defaultShortcut) }
            PrimaryButton {
                text: "حفظ"
                onClicked: page.controller.save(editDialog.actionKey, editDialog.enabledNow, shortcutField.text)
            }
        }
    }
}
