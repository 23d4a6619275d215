pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The earlier sales of the current location: searched and filtered over the loaded pages,
// each with its actions (details, a further payment, a return, a reprint). Opening the
// screen reloads page 1 with the current filters.
Page {
    id: page
    objectName: "PosSaleListView"
    required property PosSaleController controller
    readonly property int listStatus: controller.history.salesStatus
    readonly property bool nothingLoaded: controller.history.loadedSalesCount === 0
    background: Rectangle { color: AppTheme.current.pageBackground }

    Component.onCompleted: controller.history.refreshSales()

    PosVisibleSalesModel { id: visibleSales; history: page.controller.history }
    PosSaleActions { id: actions; history: page.controller }

    // Status colours of this list (the value compared in lower case).
    function statusColor(value) {
        switch (value.toLowerCase()) {
        case "final": return AppTheme.current.success
        case "draft": return AppTheme.current.accentOrange
        default: return AppTheme.current.accentGrey
        }
    }
    function paymentColor(value) {
        switch (value.toLowerCase()) {
        case "paid": return AppTheme.current.success
        case "partial": return AppTheme.current.accentOrange
        case "due": return AppTheme.current.error
        case "overdue": return AppTheme.current.lossText
        default: return AppTheme.current.accentGrey
        }
    }
    function menuIcon(entry) {
        switch (entry) {
        case "view_details": return "info"
        case "add_payment": return "payments"
        case "process_return": return "assignment_return"
        default: return "person"
        }
    }
    // The payment dialog shows its own sale's payment in doubt: the list's notice of payments
    // steps aside while it is open.
    property bool paying: false
    function openPayment(saleId) {
        const dialog = paymentDialog.createObject(page) as PosSalePaymentDialog
        page.paying = true
        dialog.form.start(page.controller, saleId)
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("sales_list")
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
            IconButton {
                objectName: "directReturnButton"
                iconName: "assignment_return"
                ToolTip.visible: hovered
                ToolTip.text: "إضافة مرتجع"
                onClicked: Router.toNamed("/pos/direct-return")
            }
            IconButton {
                objectName: "filtersButton"
                iconName: "filter_list"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("filters")
                onClicked: filtersDialog.open()
            }
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("refresh")
                onClicked: page.controller.history.refreshSales()
            }
        }
    }

    component StatusChip: Label {
        id: chip
        property color tone: AppTheme.current.accentGrey
        leftPadding: 8
        rightPadding: 8
        topPadding: 2
        bottomPadding: 2
        font.pixelSize: 11
        font.bold: true
        color: tone
        background: Rectangle {
            radius: 10
            color: "transparent"
            Wash { radius: 10; color: chip.tone }
            Rectangle { anchors.fill: parent; radius: 10; color: "transparent"; border.color: chip.tone; opacity: 0.3 }
        }
    }

    component FilterChip: Pane {
        id: filterChip
        property string text: ""
        signal removed()
        padding: 4
        leftPadding: 10
        background: Rectangle { radius: 16; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
        RowLayout {
            spacing: 2
            Label { text: filterChip.text; font.pixelSize: 12 }
            IconButton { iconName: "close"; iconSize: 16; implicitWidth: 24; implicitHeight: 24; onClicked: filterChip.removed() }
        }
    }

    Component {
        id: paymentDialog
        PosSalePaymentDialog {
            onClosed: {
                page.paying = false
                destroy()
            }
        }
    }

    AppDialog {
        id: filtersDialog
        objectName: "filtersDialog"
        modal: true
        anchors.centerIn: Overlay.overlay
        width: Math.min(420, page.width - 32)
        title: Tr.t("filters")
        readonly property var statusValues: ["", "draft", "final"]
        readonly property var paymentValues: ["", "paid", "partial", "due", "overdue"]
        onAboutToShow: {
            startField.text = page.controller.history.startDateFilter
            endField.text = page.controller.history.endDateFilter
        }

        Flickable {
            anchors.fill: parent
            implicitHeight: filterColumn.implicitHeight
            contentHeight: filterColumn.implicitHeight
            clip: true
            ColumnLayout {
                id: filterColumn
                width: parent.width
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: Tr.t("status"); color: AppTheme.current.hintColor; font.pixelSize: 12 }
                    ComboBox {
                        objectName: "statusFilterBox"
                        Layout.fillWidth: true
                        model: [Tr.t("all"), "draft", "final"]
                        currentIndex: Math.max(0, filtersDialog.statusValues.indexOf(page.controller.history.statusFilter))
                        onActivated: index => page.controller.history.statusFilter = filtersDialog.statusValues[index]
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Label { text: Tr.t("payment_status"); color: AppTheme.current.hintColor; font.pixelSize: 12 }
                    ComboBox {
                        objectName: "paymentFilterBox"
                        Layout.fillWidth: true
                        model: [Tr.t("all"), "paid", "partial", "due", "overdue"]
                        currentIndex: Math.max(0, filtersDialog.paymentValues.indexOf(page.controller.history.paymentStatusFilter))
                        onActivated: index => page.controller.history.paymentStatusFilter = filtersDialog.paymentValues[index]
                    }
                }
                AppTextField {
                    id: startField
                    objectName: "startDateField"
                    Layout.fillWidth: true
                    placeholderText: "تاريخ البداية (YYYY-MM-DD)"
                    onTextEdited: actions.setStartDate(text)
                }
                AppTextField {
                    id: endField
                    objectName: "endDateField"
                    Layout.fillWidth: true
                    placeholderText: "تاريخ النهاية (YYYY-MM-DD)"
                    onTextEdited: actions.setEndDate(text)
                }
            }
        }
        footer: DialogButtonBox {
            Button { text: Tr.t("cancel"); flat: true; onClicked: filtersDialog.close() }
            Button {
                text: Tr.t("clear_all")
                flat: true
                onClicked: { filtersDialog.close(); actions.clearFilters() }
            }
            PrimaryButton {
                objectName: "applyButton"
                text: Tr.t("apply")
                onClicked: { filtersDialog.close(); page.controller.history.refreshSales() }
            }
        }
    }

    // A sale's deletion and a payment on an earlier sale in doubt, as soon as the sales open,
    // until the user settles them: below the list, over nothing.
    footer: ColumnLayout {
        spacing: 0
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.history.deletionNotice
        }
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.paying ? null : page.controller.paymentNotice
            besideItsForm: false
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        AppTextField {
            id: searchField
            objectName: "salesSearchField"
            Layout.fillWidth: true
            Layout.margins: 12
            Layout.bottomMargin: 0
            filled: true
            leadingIcon: "search"
            placeholderText: "ابحث برقم الفاتورة أو اسم العميل أو الجوال"
            text: page.controller.history.salesSearchText
            onTextEdited: page.controller.history.salesSearchText = text
            IconButton {
                objectName: "clearSearchButton"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 4
                visible: page.controller.history.salesSearchText.trim() !== ""
                iconName: "clear"
                onClicked: page.controller.history.salesSearchText = ""
            }
        }

        ListView {
            objectName: "quickChips"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            implicitHeight: 44
            orientation: ListView.Horizontal
            spacing: 8
            clip: true
            model: [
                { label: "كل الفواتير", kind: "all", value: "" },
                { label: "نهائية", kind: "status", value: "final" },
                { label: "مسودات", kind: "status", value: "draft" },
                { label: "مدفوعة", kind: "payment", value: "paid" },
                { label: "مدفوعة جزئيًا", kind: "payment", value: "partial" },
                { label: "آجلة", kind: "payment", value: "due" },
                { label: "متأخرة", kind: "payment", value: "overdue" }
            ]
            delegate: PrimaryButton {
                id: quick
                required property var modelData
                objectName: "chip_" + (modelData.value !== "" ? modelData.value : "all")
                anchors.verticalCenter: parent ? parent.verticalCenter : undefined
                checkable: false
                lit: checked
                checked: {
                    switch (modelData.kind) {
                    case "all": return page.controller.history.statusFilter === "" && page.controller.history.paymentStatusFilter === ""
                    case "status": return page.controller.history.statusFilter === modelData.value
                    default: return page.controller.history.paymentStatusFilter === modelData.value
                    }
                }
                text: modelData.label
                onClicked: {
                    switch (modelData.kind) {
                    case "all": actions.showAll(); break
                    case "status": actions.toggleStatus(modelData.value); break
                    default: actions.togglePaymentStatus(modelData.value)
                    }
                }
            }
        }

        Flickable {
            objectName: "activeChips"
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            visible: actions.hasActiveFilters
            implicitHeight: visible ? 48 : 0
            contentWidth: chipRow.implicitWidth
            flickableDirection: Flickable.HorizontalFlick
            clip: true
            Row {
                id: chipRow
                height: parent.height
                spacing: 6
                Repeater {
                    model: {
                        const chips = []
                        const c = page.controller.history
                        if (c.salesSearchText.trim() !== "")
                            chips.push({ which: "search", text: "بحث: " + c.salesSearchText })
                        if (c.statusFilter !== "")
                            chips.push({ which: "status", text: Tr.t("status") + ": " + c.statusFilter })
                        if (c.paymentStatusFilter !== "")
                            chips.push({ which: "payment_status", text: Tr.t("payment_status") + ": " + c.paymentStatusFilter })
                        if (c.startDateFilter !== "")
                            chips.push({ which: "from", text: Tr.t("from") + ": " + c.startDateFilter })
                        if (c.endDateFilter !== "")
                            chips.push({ which: "to", text: Tr.t("to") + ": " + c.endDateFilter })
                        return chips
                    }
                    delegate: FilterChip {
                        required property var modelData
                        y: (chipRow.height - height) / 2
                        text: modelData.text
                        onRemoved: actions.removeFilter(modelData.which)
                    }
                }
                Button {
                    objectName: "clearAllButton"
                    y: (chipRow.height - height) / 2
                    flat: true
                    text: Tr.t("clear_all")
                    onClicked: actions.clearAll()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true

            BusyIndicator {
                anchors.centerIn: parent
                visible: page.listStatus === StatusRequest.loading && page.nothingLoaded
                running: visible
            }

            ColumnLayout {
                objectName: "failurePanel"
                anchors.centerIn: parent
                visible: page.listStatus === StatusRequest.failure && page.nothingLoaded
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "error_outline"; size: 56; color: AppTheme.current.error }
                Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("failed_to_load_sales") }
                AppButton {
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "refresh"
                    text: Tr.t("retry")
                    onClicked: page.controller.history.refreshSales()
                }
            }

            ColumnLayout {
                objectName: "emptyPanel"
                anchors.centerIn: parent
                visible: visibleSales.count === 0 && !(page.nothingLoaded
                         && (page.listStatus === StatusRequest.loading || page.listStatus === StatusRequest.failure))
                AppIcon { Layout.alignment: Qt.AlignHCenter; name: "receipt_long"; size: 72; color: AppTheme.current.hintColor }
                Label { Layout.alignment: Qt.AlignHCenter; text: "لا توجد فواتير مطابقة"; color: AppTheme.current.hintColor }
                AppButton {
                    Layout.alignment: Qt.AlignHCenter
                    iconName: "refresh"
                    text: Tr.t("refresh")
                    onClicked: page.controller.history.refreshSales()
                }
            }

            PullToRefreshListView {
                id: salesView
                objectName: "salesList"
                anchors.fill: parent
                anchors.margins: 12
                anchors.topMargin: 0
                visible: visibleSales.count > 0
                spacing: 10
                model: visibleSales
                hasMore: page.controller.history.hasMoreSales
                loadingMore: true
                onRefreshRequested: page.controller.history.refreshSales()
                onContentYChanged: page.controller.history.onScrolled(contentY - originY, contentHeight - height)

                delegate: ItemDelegate {
                    id: card
                    objectName: "saleCard"
                    required property var saleId
                    required property string invoiceNo
                    required property string status
                    required property string paymentStatus
                    required property string transactionDate
                    required property real finalTotal
                    required property string contactName
                    required property string contactMobile
                    required property bool hasContact
                    width: ListView.view.width
                    padding: 12
                    background: Rectangle { radius: 12; color: AppTheme.current.cardColor; border.color: AppTheme.current.dividerColor }
                    onClicked: actions.openDetails(card.saleId)

                    contentItem: ColumnLayout {
                        spacing: 6
                        RowLayout {
                            spacing: 6
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 0
                                Label { Layout.fillWidth: true; text: card.invoiceNo; font.bold: true; font.pixelSize: 17; elide: Text.ElideRight }
                                Label { text: card.transactionDate; color: AppTheme.current.hintColor; font.pixelSize: 12 }
                            }
                            StatusChip { text: Tr.word(card.status); tone: page.statusColor(card.status) }
                            StatusChip { text: Tr.word(card.paymentStatus); tone: page.paymentColor(card.paymentStatus) }
                            IconButton {
                                objectName: "menuButton"
                                iconName: "more_vert"
                                onClicked: menu.popup()
                            }
                        }
                        RowLayout {
                            visible: card.hasContact
                            AppIcon { name: "person"; size: 18; color: AppTheme.current.hintColor }
                            Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: card.contactName; elide: Text.ElideRight }
                        }
                        RowLayout {
                            visible: card.hasContact && card.contactMobile.trim() !== ""
                            AppIcon { name: "phone"; size: 18; color: AppTheme.current.hintColor }
                            Label { text: card.contactMobile }
                        }
                        RowLayout {
                            Label { Layout.fillWidth: true; text: Tr.t("total"); color: AppTheme.current.hintColor }
                            Label {
                                text: NumberFormat.fixed2(card.finalTotal) + " " + Tr.t("currency_symbol")
                                font.bold: true
                                color: AppTheme.current.accentBlue
                            }
                        }
                    }

                    AppMenu {
                        id: menu
                        objectName: "saleMenu"
                        Repeater {
                            model: visibleSales.menuEntries(card.paymentStatus)
                            delegate: MenuItem {
                                id: entry
                                required property string modelData
                                objectName: "menu_" + modelData
                                readonly property color tone: modelData === "add_payment" ? AppTheme.current.success
                                                            : modelData === "process_return" ? AppTheme.current.error
                                                            : AppTheme.current.bodyTextColor
                                text: modelData === "add_payment" ? "إضافة دفعة" : Tr.t(modelData)
                                contentItem: RowLayout {
                                    spacing: 10
                                    AppIcon {
                                        name: page.menuIcon(entry.modelData)
                                        color: entry.tone
                                        size: 20
                                    }
                                    Label { Layout.fillWidth: true; text: entry.text; color: entry.tone }
                                }
                                onTriggered: {
                                    switch (modelData) {
                                    case "view_details": actions.openDetails(card.saleId); break
                                    case "add_payment": page.openPayment(card.saleId); break
                                    case "process_return": actions.processReturn(card.saleId); break
                                    default: actions.printCashierReceipt(card.saleId)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
