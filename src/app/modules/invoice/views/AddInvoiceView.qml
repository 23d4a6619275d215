pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The sales-invoice editor: extra features, invoice information, items, the financial
// summary and the payment with the save and print actions. Prices are typed with VAT.
Page {
    id: page
    objectName: "AddInvoiceView"
    required property InvoiceController controller
    readonly property bool loaded: controller.pageStatus === StatusRequest.success
    background: HomeBackground {}

    function money(value: real): string {
        return DashboardFormat.amount(value)
    }

    header: CustomHeaderWithIcons {
        title: Tr.t("Issue a new invoice")
        IconButton {
            objectName: "excelButton"
            anchors.centerIn: parent
            iconName: "download"
            enabled: page.controller.canExport
            opacity: enabled ? 1 : 0.4
            ToolTip.visible: hovered
            ToolTip.text: "تصدير إلى Excel"
            onClicked: page.controller.exportToExcel()
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.controller.pageStatus === StatusRequest.loading
        running: visible
    }
    Label {
        objectName: "loadFailed"
        anchors.centerIn: parent
        visible: page.controller.pageStatus === StatusRequest.serverfailure
        text: "Failed to load data."
        color: AppTheme.current.bodyTextColor
    }

    // A change in doubt and what became of the last one: below the scrolled form, never
    // scrolled away nor over a field; the form's own buttons stay where they are.
    footer: ChangeDoubtNotice {
        notice: page.controller.saveNotice
    }

    Flickable {
        id: flick
        objectName: "invoiceScroller"
        anchors.fill: parent
        visible: page.loaded
        contentHeight: cards.implicitHeight + 40
        clip: true
        ScrollBar.vertical: ScrollBar {}

        // Scrolled (to its save row, say), it keeps what lay at its bottom there as the notice
        // below takes room: the save row is never left hidden under the notice.
        property real heightSeen: 0
        onHeightChanged: {
            if (height < heightSeen && contentY > 0)
                contentY = Math.max(0, Math.min(contentHeight - height, contentY + heightSeen - height))
            heightSeen = height
        }

        ColumnLayout {
            id: cards
            x: 20
            y: 20
            width: flick.width - 40
            spacing: 20

            BuildSection {
                Layout.fillWidth: true
                delay: 300
                StyledCard {
                    width: parent.width
                    SectionTitleWithIcon { title: Tr.t("Additional Features"); iconName: "auto_awesome" }
                    RowLayout {
                        Layout.alignment: Qt.AlignHCenter
                        spacing: 40
                        FeatureButton {
                            objectName: "uploadImageButton"
                            iconName: "photo_camera"
                            text: Tr.t("Upload Image")
                            loading: page.controller.isBatchProcessing
                            onClicked: page.controller.pickImages()
                        }
                        FeatureButton {
                            objectName: "selectTemplateButton"
                            iconName: "style"
                            text: Tr.t("Select Template")
                            onClicked: page.controller.showTemplateNotice()
                        }
                    }
                }
            }

            BuildSection {
                Layout.fillWidth: true
                StyledCard {
                    width: parent.width
                    SectionTitleWithIcon { title: Tr.t("Invoice Information"); iconName: "description" }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        AppTextField {
                            objectName: "invoiceName"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            leadingIcon: "title"
                            placeholderText: "Invoice Name"
                            text: page.controller.invoiceName
                            onTextEdited: page.controller.invoiceName = text
                            ToolTip.text: "e.g., Sales Invoice"
                        }
                        AppTextField {
                            objectName: "invoiceNumber"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            leadingIcon: "tag"
                            placeholderText: "Invoice Number"
                            text: page.controller.invoiceNumber
                            onTextEdited: page.controller.invoiceNumber = text
                            ToolTip.text: "e.g., INV-001"
                        }
                    }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                    Label { text: "Customer"; font.bold: true; color: AppTheme.current.bodyTextColor }
                    SearchPicker {
                        objectName: "customerPicker"
                        Layout.fillWidth: true
                        label: "Select Customer"
                        searchLabel: "Search Customer"
                        labels: page.controller.contactLabels
                        currentIndex: page.controller.selectedCustomerIndex
                        onPicked: index => page.controller.selectCustomer(index)
                    }
                }
            }

            BuildSection {
                Layout.fillWidth: true
                delay: 100
                StyledCard {
                    width: parent.width
                    SectionTitleWithIcon { title: Tr.t("Items"); iconName: "inventory_2" }
                    Repeater {
                        model: page.controller.items
                        delegate: InvoiceItemRow {
                            required property int index
                            required property QtObject object
                            Layout.fillWidth: true
                            controller: page.controller
                            line: index
                            item: object as InvoiceItem
                        }
                    }
                    Button {
                        objectName: "addItemButton"
                        Layout.fillWidth: true
                        flat: true
                        text: Tr.t("Add New Item")
                        onClicked: page.controller.addNewItem()
                    }
                }
            }

            BuildSection {
                Layout.fillWidth: true
                delay: 200
                StyledCard {
                    width: parent.width
                    SectionTitleWithIcon { title: Tr.t("Financial Summary"); iconName: "summarize" }
                    InvoiceSummaryRow { label: Tr.t("Subtotal:"); value: page.money(page.controller.subtotal) }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        AppTextField {
                            objectName: "invoiceDiscount"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 3
                            placeholderText: "Invoice Discount"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            text: page.controller.discount
                            onTextEdited: page.controller.discount = text
                        }
                        DiscountTypeBox {
                            objectName: "invoiceDiscountType"
                            Layout.preferredWidth: 2
                            Layout.fillWidth: true
                            value: page.controller.discountType
                            onChosen: type => page.controller.discountType = type
                        }
                    }
                    InvoiceSummaryRow { label: "Discount:"; value: page.money(-page.controller.discountAmount) }
                    InvoiceSummaryRow { label: Tr.t("Value Added Tax (15%):"); value: page.money(page.controller.taxAmount) }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                    InvoiceSummaryRow {
                        objectName: "grandTotalRow"
                        label: Tr.t("Total Amount:")
                        value: page.money(page.controller.grandTotal)
                        emphasised: true
                    }
                }
            }

            BuildSection {
                Layout.fillWidth: true
                delay: 400
                ColumnLayout {
                    width: parent.width
                    spacing: 20
                    StyledCard {
                        Layout.fillWidth: true
                        SectionTitleWithIcon { title: "Payment"; iconName: "payments" }
                        Label { text: "Payment Method"; color: AppTheme.current.hintColor }
                        ComboBox {
                            objectName: "paymentMethod"
                            Layout.fillWidth: true
                            model: page.controller.paymentMethodNames
                            currentIndex: page.controller.selectedPaymentMethodIndex
                            onActivated: index => page.controller.selectPaymentMethod(index)
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CustomElevatedButton {
                            objectName: "saveButton"
                            Layout.fillWidth: true
                            text: Tr.t("save")
                            iconName: "save"
                            loading: page.controller.saveStatus === StatusRequest.loading
                            onClicked: page.controller.save()
                        }
                        IconButton {
                            objectName: "printButton"
                            iconName: "print"
                            ToolTip.visible: hovered
                            ToolTip.text: "Print Invoice"
                            onClicked: printMenu.open()
                            AppMenu {
                                id: printMenu
                                MenuItem { text: Tr.t("Print A4"); onTriggered: page.controller.print(0) }
                                MenuSeparator {}
                                MenuItem { text: Tr.t("Print 80mm Receipt"); onTriggered: page.controller.print(1) }
                                MenuItem { text: Tr.t("Print 58mm Receipt"); onTriggered: page.controller.print(2) }
                            }
                        }
                    }
                }
            }
        }
    }
}
