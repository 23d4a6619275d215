pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The printers of the point of sale: the saved printers with their test and delete buttons,
// the cashier and default kitchen printers, and the brands linked to kitchen printers. The "+"
// of the app bar opens the add-printer dialog.
Page {
    id: page
    objectName: "PosPrinterSettingsView"
    required property PosPrinterSettingsController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    // The choice lists' texts: the "none" entry, then every listed printer as "name (kind)".
    function printerLabels(noneLabel: string): list<string> {
        const labels = [noneLabel]
        const options = page.controller.printerOptions
        for (let i = 0; i < options.length; ++i)
            labels.push(options[i].label)
        return labels
    }
    // The row of `id` in those lists: 0 (none) when no listed printer has it.
    function printerRow(id: string): int {
        const options = page.controller.printerOptions
        for (let i = 0; i < options.length; ++i) {
            if (options[i].id === id)
                return i + 1
        }
        return 0
    }
    function printerIdAt(row: int): string {
        return row <= 0 ? "" : page.controller.printerOptions[row - 1].id
    }

    // A printer added in doubt, until the user settles it.
    footer: ChangeDoubtNotice { notice: page.controller.changeNotice }
    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("printer_settings")
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "addPrinterButton"
                iconName: "add"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("add_printer")
                onClicked: addDialog.openFresh()
            }
        }
    }

    component SectionHeading: Label {
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignLeft
        Layout.topMargin: 8
        font.bold: true
        font.pixelSize: 16
    }

    component Card: Pane {
        id: card
        default property alias content: body.data
        Layout.fillWidth: true
        padding: 12
        background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
        ColumnLayout {
            id: body
            anchors.left: parent.left
            anchors.right: parent.right
            spacing: 8
        }
    }

    // A card with a title and a grey subtitle (empty and loading states).
    component NoteCard: Card {
        id: note
        property string title
        property string subtitle
        Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: note.title; font.bold: true; wrapMode: Text.Wrap }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignLeft
            text: note.subtitle
            color: AppTheme.current.hintColor
            wrapMode: Text.Wrap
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
            spacing: 12

            SectionHeading { text: Tr.t("saved_printers") }
            Repeater {
                id: printerList
                model: page.controller.printers
                delegate: Card {
                    id: printerCard
                    required property string id
                    required property string name
                    required property string kind
                    required property string place
                    required property bool isRealNetwork
                    required property int port
                    required property int paperSize
                    objectName: "printerCard_" + id
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AppIcon { name: "print"; color: AppTheme.current.primary }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: printerCard.name
                                font.bold: true
                                elide: Text.ElideRight
                            }
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: Tr.t("type") + ": " + printerCard.kind + " • " + Tr.t("address") + ": " + printerCard.place
                                      + (printerCard.isRealNetwork ? " • Port: " + printerCard.port : "")
                                      + " • " + Tr.t("paper") + ": " + printerCard.paperSize + "mm"
                                wrapMode: Text.Wrap
                                font.pixelSize: 12
                                color: AppTheme.current.hintColor
                            }
                        }
                        IconButton {
                            objectName: "testPrint"
                            iconName: "print"
                            ToolTip.visible: hovered
                            ToolTip.text: Tr.t("test_print")
                            onClicked: page.controller.startTestPrint(printerCard.id)
                        }
                        IconButton {
                            objectName: "deletePrinter"
                            iconName: "delete"
                            ToolTip.visible: hovered
                            ToolTip.text: Tr.t("delete")
                            onClicked: page.controller.askDelete(printerCard.id)
                        }
                    }
                }
            }
            NoteCard {
                objectName: "noPrintersCard"
                visible: printerList.count === 0
                title: Tr.t("no_saved_printers")
                subtitle: Tr.t("add_printer_hint")
            }

            SectionHeading { text: Tr.t("assign_default_printers") }
            Card {
                Repeater {
                    model: [
                        { label: "cashier_printer", role: "cashier" },
                        { label: "kitchen_default_printer", role: "kitchen" }
                    ]
                    delegate: RowLayout {
                        id: roleRow
                        required property var modelData
                        readonly property bool cashier: modelData.role === "cashier"
                        Layout.fillWidth: true
                        spacing: 12
                        Label {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            horizontalAlignment: Text.AlignLeft
                            text: Tr.t(roleRow.modelData.label)
                            elide: Text.ElideRight
                        }
                        ChoiceBox {
                            objectName: roleRow.cashier ? "cashierPrinterChoice" : "kitchenPrinterChoice"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 2
                            model: page.printerLabels(Tr.t("not_specified"))
                            chosen: page.printerRow(roleRow.cashier ? page.controller.cashierPrinterId
                                                                    : page.controller.kitchenDefaultPrinterId)
                            onActivated: index => {
                                if (roleRow.cashier)
                                    page.controller.chooseCashierPrinter(page.printerIdAt(index))
                                else
                                    page.controller.chooseKitchenDefaultPrinter(page.printerIdAt(index))
                            }
                        }
                    }
                }
            }

            SectionHeading { text: Tr.t("link_categories_printers") }
            NoteCard {
                visible: page.controller.isLoadingBrands || page.controller.brandsStatus === StatusRequest.loading
                title: Tr.t("loading_brands")
                subtitle: Tr.t("please_wait")
            }
            NoteCard {
                objectName: "noBrandsCard"
                visible: !page.controller.isLoadingBrands && page.controller.brandsStatus === StatusRequest.success
                         && page.controller.brandsForPrinterSettings.length === 0
                title: Tr.t("no_brands")
                subtitle: Tr.t("no_brands_api")
            }
            Card {
                objectName: "brandsCard"
                visible: !page.controller.isLoadingBrands && page.controller.brandsStatus === StatusRequest.success
                         && page.controller.brandsForPrinterSettings.length > 0
                Repeater {
                    model: page.controller.brandsForPrinterSettings
                    delegate: RowLayout {
                        id: brandRow
                        required property var modelData
                        readonly property string linked: page.controller.brandLinks[String(modelData.id)] || ""
                        Layout.fillWidth: true
                        spacing: 12
                        AppIcon { name: "local_offer"; color: AppTheme.current.hintColor }
                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: brandRow.modelData.name
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            Label { text: "ID: " + brandRow.modelData.id; font.pixelSize: 12; color: AppTheme.current.hintColor }
                        }
                        // As wide as the role rows' drop-downs: the chosen printer's whole name shows.
                        ChoiceBox {
                            objectName: "brandPrinterChoice"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 2
                            hint: Tr.t("select_printer")
                            model: page.printerLabels(Tr.t("no_printer_default"))
                            chosen: brandRow.linked === "" ? -1 : page.printerRow(brandRow.linked)
                            onActivated: index => page.controller.chooseBrandPrinter(brandRow.modelData.id, page.printerIdAt(index))
                        }
                    }
                }
            }
            NoteCard {
                objectName: "brandsFailedCard"
                visible: !page.controller.isLoadingBrands && page.controller.brandsStatus !== StatusRequest.loading
                         && page.controller.brandsStatus !== StatusRequest.success
                title: Tr.t("failed_load_brands")
                subtitle: Tr.t("status") + ": " + page.controller.brandsStatusText
            }
        }
    }

    AddPrinterDialog {
        id: addDialog
        dialogState: page.controller.addPrinterDialog
    }
}
