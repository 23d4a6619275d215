pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The product form: a single, variable or combo product with its prices, tax, branches,
// sub-barcodes and opening stock. Every value and action goes through the controller.
Page {
    id: page
    objectName: "PosProductFormView"
    required property PosProductFormController controller

    readonly property bool loading: controller.statusRequest === StatusRequest.loading
    // Editing: the form shows only once the product itself has loaded.
    readonly property bool ready: controller.hasFormData && (!controller.isEditMode || controller.productLoaded)
    background: Rectangle { color: AppTheme.current.pageBackground }

    component SectionTitle: Label {
        Layout.fillWidth: true
        Layout.topMargin: 8
        font.pixelSize: 17
        font.bold: true
        color: AppTheme.current.bodyTextColor
    }

    // A labelled text field over a form field of the controller.
    component LabeledField: ColumnLayout {
        id: labeled
        property string label: ""
        property FormTextField field: null
        property bool numeric: false
        property string placeholder: ""
        property string leadingIcon: ""
        // Written left to right whatever the language (the English name).
        property bool leftToRight: false
        Layout.fillWidth: true
        spacing: 2
        Label {
            text: labeled.label
            font.pixelSize: 13
            color: AppTheme.current.hintColor
        }
        BoundTextField {
            id: input
            objectName: labeled.objectName + "Input"
            Layout.fillWidth: true
            field: labeled.field
            inputMethodHints: labeled.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
            filled: true
            radius: 10
            placeholderText: labeled.placeholder
            placeholderTextColor: AppTheme.current.hintColor
            leadingIcon: labeled.leadingIcon
            // The start of the reading direction (numbers too), or the left for `leftToRight`.
            LayoutMirroring.enabled: labeled.leftToRight ? false : Tr.rightToLeft
            horizontalAlignment: TextInput.AlignLeft
        }
        FieldError {
            objectName: labeled.objectName + "Error"
            Layout.fillWidth: true
            text: labeled.field && labeled.field.error !== "" ? Tr.t(labeled.field.error) : ""
        }
    }

    // A labelled drop-down over one of the controller's option lists.
    component LabeledChoice: ColumnLayout {
        id: choice
        property string label: ""
        property var options: []
        property int chosen: -1
        signal picked(int index)
        Layout.fillWidth: true
        spacing: 2
        Label {
            text: choice.label
            font.pixelSize: 13
            color: AppTheme.current.hintColor
        }
        ComboBox {
            objectName: choice.objectName + "Box"
            Layout.fillWidth: true
            model: choice.options
            currentIndex: choice.chosen
            // A new list moves the box to its first entry; it shows the chosen one, or nothing.
            displayText: choice.chosen >= 0 && choice.chosen < count ? textAt(choice.chosen) : ""
            onActivated: index => choice.picked(index)
            onCountChanged: currentIndex = Qt.binding(() => choice.chosen)
        }
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "backButton"
                onClicked: Router.back()
            }
            Label {
                objectName: "title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: page.controller.isEditMode ? "تعديل منتج" : "إضافة منتج"
                font.pixelSize: 20
                font.bold: true
            }
            // Keeps the title centred against the back button.
            Item { Layout.preferredWidth: 48 }
        }
    }

    BusyIndicator {
        objectName: "loadingIndicator"
        anchors.centerIn: parent
        running: page.loading
        visible: running
    }

    ColumnLayout {
        objectName: "loadFailure"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 420)
        visible: !page.loading && !page.ready
        spacing: 16
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: page.controller.hasFormData ? "تعذر تحميل المنتج" : "تعذر تحميل بيانات النموذج"
            color: AppTheme.current.bodyTextColor
        }
        // A product that did not load can be asked for again; saving waits for it.
        AppButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            visible: page.controller.isEditMode
            kind: AppButton.Text
            iconName: "refresh"
            text: Tr.t("retry")
            onClicked: page.controller.retryLoad()
        }
    }

    Flickable {
        id: scroller
        objectName: "formScroller"
        anchors.fill: parent
        visible: !page.loading && page.ready
        contentWidth: width
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 12

            SectionTitle { text: "البيانات الأساسية" }
            LabeledField {
                objectName: "name"
                label: "اسم المنتج"
                field: page.controller.nameController
            }
            LabeledField {
                objectName: "nameEn"
                label: "اسم المنتج بالإنجليزية"
                field: page.controller.nameEnController
                placeholder: "English product name"
                leftToRight: true
            }
            LabeledField {
                objectName: "sku"
                label: "SKU / Barcode"
                field: page.controller.skuController
            }
            GridLayout {
                Layout.fillWidth: true
                columns: scroller.width > 720 ? 2 : 1
                columnSpacing: 16
                rowSpacing: 12
                LabeledChoice {
                    objectName: "productType"
                    label: "نوع المنتج"
                    options: page.controller.productTypeOptions
                    chosen: page.controller.productTypeIndex
                    onPicked: index => page.controller.selectProductType(index)
                }
                LabeledChoice {
                    objectName: "barcodeType"
                    label: "نوع الباركود"
                    options: page.controller.barcodeTypeOptions
                    chosen: page.controller.barcodeTypeIndex
                    onPicked: index => page.controller.selectBarcodeType(index)
                }
                LabeledChoice {
                    objectName: "unit"
                    label: "الوحدة"
                    options: page.controller.unitOptions
                    chosen: page.controller.unitIndex
                    onPicked: index => page.controller.selectUnit(index)
                }
                LabeledChoice {
                    objectName: "brand"
                    label: "المجموعة"
                    options: page.controller.brandOptions
                    chosen: page.controller.brandIndex
                    onPicked: index => page.controller.selectBrand(index)
                }
                LabeledChoice {
                    objectName: "category"
                    label: "الفئة"
                    options: page.controller.categoryOptions
                    chosen: page.controller.categoryIndex
                    onPicked: index => page.controller.selectCategory(index)
                }
                LabeledChoice {
                    objectName: "tax"
                    label: "الضريبة"
                    options: page.controller.taxOptions
                    chosen: page.controller.taxIndex
                    onPicked: index => page.controller.selectTax(index)
                }
            }
            LabeledField {
                objectName: "alertQuantity"
                label: "حد التنبيه"
                field: page.controller.alertQuantityController
                numeric: true
            }
            Switch {
                objectName: "enableStock"
                text: "تفعيل المخزون"
                checked: page.controller.enableStock
                onToggled: page.controller.enableStock = checked
            }
            Switch {
                objectName: "notForSelling"
                text: "غير مخصص للبيع"
                checked: page.controller.notForSelling
                onToggled: page.controller.notForSelling = checked
            }

            SectionTitle { text: "الفروع" }
            Flow {
                objectName: "branches"
                Layout.fillWidth: true
                spacing: 8
                Repeater {
                    model: page.controller.locationOptions
                    // A filter chip: filled while its branch is selected.
                    delegate: AbstractButton {
                        id: chip
                        required property var modelData
                        readonly property bool selected: page.controller.selectedLocationIds.indexOf(modelData.id) >= 0
                        objectName: "branch" + modelData.id
                        text: modelData.name
                        padding: 8
                        leftPadding: 14
                        rightPadding: 14
                        onClicked: page.controller.toggleLocation(modelData.id)
                        contentItem: Row {
                            spacing: 6
                            AppIcon {
                                anchors.verticalCenter: parent.verticalCenter
                                visible: chip.selected
                                name: "check"
                                size: 18
                                color: AppTheme.current.onPrimary
                            }
                            Label {
                                anchors.verticalCenter: parent.verticalCenter
                                text: chip.text
                                color: chip.selected ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
                            }
                        }
                        background: Rectangle {
                            implicitHeight: 36
                            radius: 18
                            color: chip.selected ? AppTheme.current.primaryColor : "transparent"
                            border.width: chip.selected ? 0 : 1
                            border.color: AppTheme.current.dividerColor
                        }
                    }
                }
            }

            SectionTitle { text: "الباركودات الفرعية" }
            Repeater {
                model: page.controller.subBarcodeControllers
                delegate: RowLayout {
                    id: barcodeRow
                    required property int index
                    required property FormTextField field
                    Layout.fillWidth: true
                    LabeledField {
                        objectName: "subBarcode" + barcodeRow.index
                        label: "باركود فرعي " + (barcodeRow.index + 1)
                        field: barcodeRow.field
                    }
                    IconButton {
                        objectName: "removeSubBarcode" + barcodeRow.index
                        Layout.alignment: Qt.AlignBottom
                        iconName: "delete"
                        iconColor: AppTheme.current.error
                        onClicked: page.controller.removeSubBarcodeField(barcodeRow.index)
                    }
                }
            }
            AppButton {
                objectName: "addSubBarcode"
                kind: AppButton.Text
                iconName: "add"
                text: "إضافة باركود فرعي"
                onClicked: page.controller.addSubBarcodeField()
            }

            ColumnLayout {
                Layout.fillWidth: true
                visible: page.controller.productType === "single"
                objectName: "singleSection"
                spacing: 12
                SectionTitle { text: "تسعير المنتج الفردي" }
                LabeledField { objectName: "singleDpp"; label: "سعر الشراء بدون ضريبة"; numeric: true; field: page.controller.singleDppController }
                LabeledField { objectName: "singleDppIncTax"; label: "سعر الشراء شامل الضريبة"; numeric: true; field: page.controller.singleDppIncTaxController }
                LabeledField { objectName: "singleProfit"; label: "نسبة الربح"; numeric: true; field: page.controller.singleProfitController }
                LabeledField { objectName: "singleDsp"; label: "سعر البيع بدون ضريبة"; numeric: true; field: page.controller.singleDspController }
                LabeledField { objectName: "singleDspIncTax"; label: "سعر البيع شامل الضريبة"; numeric: true; field: page.controller.singleDspIncTaxController }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: page.controller.productType === "variable"
                objectName: "variableSection"
                spacing: 12
                SectionTitle { text: "التباينات" }
                Repeater {
                    model: page.controller.variationGroups
                    delegate: Frame {
                        id: group
                        required property int index
                        required property string name
                        required property int valueCount
                        objectName: "group" + index
                        Layout.fillWidth: true
                        background: Rectangle {
                            radius: 12
                            color: AppTheme.current.cardColor
                            border.color: AppTheme.current.dividerColor
                        }
                        ColumnLayout {
                            anchors.left: parent.left
                            anchors.right: parent.right
                            spacing: 8
                            RowLayout {
                                Layout.fillWidth: true
                                ColumnLayout {
                                    Layout.fillWidth: true
                                    spacing: 2
                                    Label { text: "اسم مجموعة التباين"; font.pixelSize: 13; color: AppTheme.current.hintColor }
                                    AppTextField {
                                        objectName: "groupName"
                                        Layout.fillWidth: true
                                        filled: true
                                        radius: 10
                                        horizontalAlignment: TextInput.AlignLeft
                                        text: group.name
                                        onTextEdited: page.controller.updateVariableGroupName(group.index, text)
                                    }
                                }
                                IconButton {
                                    objectName: "removeGroup"
                                    Layout.alignment: Qt.AlignBottom
                                    iconName: "delete"
                                    iconColor: AppTheme.current.error
                                    onClicked: page.controller.removeVariableGroup(group.index)
                                }
                            }
                            Repeater {
                                model: group.valueCount
                                delegate: Pane {
                                    id: value
                                    required property int index
                                    objectName: "value" + index
                                    Layout.fillWidth: true
                                    background: Rectangle { radius: 10; color: AppTheme.current.pageBackground }
                                    GridLayout {
                                        anchors.left: parent.left
                                        anchors.right: parent.right
                                        columns: scroller.width > 720 ? 3 : 2
                                        columnSpacing: 12
                                        LabeledField { objectName: "value"; label: "القيمة"; field: page.controller.variationValueController(group.index, value.index) }
                                        LabeledField { objectName: "subSku"; label: "Sub SKU"; field: page.controller.variationSubSkuController(group.index, value.index) }
                                        LabeledField { objectName: "purchaseInc"; label: "سعر الشراء شامل الضريبة"; numeric: true; field: page.controller.variationPurchaseIncTaxController(group.index, value.index) }
                                        LabeledField { objectName: "profit"; label: "نسبة الربح"; numeric: true; field: page.controller.variationProfitController(group.index, value.index) }
                                        LabeledField { objectName: "sell"; label: "سعر البيع"; numeric: true; field: page.controller.variationSellController(group.index, value.index) }
                                        LabeledField { objectName: "sellInc"; label: "سعر البيع شامل الضريبة"; numeric: true; field: page.controller.variationSellIncTaxController(group.index, value.index) }
                                        AppButton {
                                            objectName: "removeValue"
                                            kind: AppButton.Text
                                            textColor: AppTheme.current.error
                                            iconName: "delete"
                                            text: "حذف القيمة"
                                            onClicked: page.controller.removeVariationValue(group.index, value.index)
                                        }
                                    }
                                }
                            }
                            AppButton {
                                objectName: "addValue"
                                kind: AppButton.Text
                                iconName: "add"
                                text: "إضافة قيمة"
                                onClicked: page.controller.addVariationValue(group.index)
                            }
                        }
                    }
                }
                AppButton {
                    objectName: "addGroup"
                    kind: AppButton.Text
                    iconName: "add_box"
                    text: "إضافة مجموعة تباين"
                    onClicked: page.controller.addVariableGroup()
                }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: page.controller.productType === "combo"
                objectName: "comboSection"
                spacing: 12
                SectionTitle { text: "مكونات الكومبو" }
                LabeledField {
                    objectName: "comboSearch"
                    label: "ابحث باسم المنتج أو SKU / باركود"
                    field: page.controller.comboSearchController
                    leadingIcon: "search"
                }
                Frame {
                    objectName: "comboHits"
                    Layout.fillWidth: true
                    visible: page.controller.comboSearchResults.count > 0
                    padding: 0
                    background: Rectangle {
                        radius: 12
                        color: AppTheme.current.cardColor
                        border.color: AppTheme.current.dividerColor
                    }
                    ColumnLayout {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 0
                        Repeater {
                            model: page.controller.comboSearchResults
                            delegate: ItemDelegate {
                                id: hit
                                required property int index
                                required property string name
                                required property string sku
                                Layout.fillWidth: true
                                onClicked: page.controller.addComboSearchResult(index)
                                contentItem: RowLayout {
                                    ColumnLayout {
                                        Layout.fillWidth: true
                                        spacing: 0
                                        Label { text: hit.name; elide: Text.ElideRight; Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft }
                                        Label {
                                            Layout.fillWidth: true
                                            horizontalAlignment: Text.AlignLeft
                                            text: hit.sku !== "" ? hit.sku : "-"
                                            color: AppTheme.current.hintColor
                                            font.pixelSize: 12
                                        }
                                    }
                                    AppIcon { name: "add"; color: AppTheme.current.primaryColor }
                                }
                            }
                        }
                    }
                }
                Flickable {
                    id: tableView
                    objectName: "comboTable"
                    Layout.fillWidth: true
                    Layout.preferredHeight: table.implicitHeight
                    visible: page.controller.comboRows.count > 0
                    contentWidth: Math.max(width, table.implicitWidth)
                    contentHeight: table.implicitHeight
                    flickableDirection: Flickable.HorizontalFlick
                    boundsBehavior: Flickable.StopAtBounds
                    clip: true
                    ScrollBar.horizontal: ScrollBar {}

                    // Columns: name, SKU, unit, quantity, price, line total, delete.
                    readonly property var widths: [200, 120, 150, 90, 150, 100, 48]

                    ColumnLayout {
                        id: table
                        spacing: 4
                        RowLayout {
                            spacing: 12
                            Repeater {
                                model: ["اسم المنتج", "SKU", "الوحدة", "الكمية", "سعر الشراء بدون الضريبة", "الإجمالي", "حذف"]
                                delegate: Label {
                                    required property int index
                                    required property string modelData
                                    Layout.preferredWidth: tableView.widths[index]
                                    horizontalAlignment: Text.AlignLeft
                                    text: modelData
                                    font.bold: true
                                    wrapMode: Text.Wrap
                                }
                            }
                        }
                        Repeater {
                            model: page.controller.comboRows
                            delegate: RowLayout {
                                id: row
                                required property int index
                                required property string name
                                required property string sku
                                required property int unitIndex
                                required property string quantityText
                                required property string purchasePriceText
                                required property string lineTotalText
                                required property string quantityError
                                required property string purchasePriceError
                                readonly property var widths: tableView.widths
                                objectName: "comboRow" + index
                                spacing: 12
                                Label { Layout.preferredWidth: row.widths[0]; horizontalAlignment: Text.AlignLeft; text: row.name; elide: Text.ElideRight }
                                Label { Layout.preferredWidth: row.widths[1]; horizontalAlignment: Text.AlignLeft; text: row.sku; elide: Text.ElideRight }
                                ComboBox {
                                    Layout.preferredWidth: row.widths[2]
                                    model: page.controller.unitOptions
                                    currentIndex: row.unitIndex
                                    onActivated: index => page.controller.selectComboRowUnit(row.index, index)
                                }
                                // Seeded from the row once; what is typed goes to the row, which
                                // says below the field what it refuses.
                                ColumnLayout {
                                    Layout.preferredWidth: row.widths[3]
                                    Layout.alignment: Qt.AlignTop
                                    spacing: 2
                                    AppTextField {
                                        objectName: "quantity"
                                        filled: true
                                        radius: 10
                                        horizontalAlignment: TextInput.AlignLeft
                                        Layout.fillWidth: true
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        Component.onCompleted: text = row.quantityText
                                        onTextEdited: page.controller.editComboRowQuantity(row.index, text)
                                    }
                                    FieldError {
                                        objectName: "quantityError"
                                        Layout.fillWidth: true
                                        text: row.quantityError !== "" ? Tr.t(row.quantityError) : ""
                                    }
                                }
                                ColumnLayout {
                                    Layout.preferredWidth: row.widths[4]
                                    Layout.alignment: Qt.AlignTop
                                    spacing: 2
                                    AppTextField {
                                        objectName: "purchasePrice"
                                        filled: true
                                        radius: 10
                                        horizontalAlignment: TextInput.AlignLeft
                                        Layout.fillWidth: true
                                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                                        Component.onCompleted: text = row.purchasePriceText
                                        onTextEdited: page.controller.editComboRowPurchasePrice(row.index, text)
                                    }
                                    FieldError {
                                        objectName: "purchasePriceError"
                                        Layout.fillWidth: true
                                        text: row.purchasePriceError !== "" ? Tr.t(row.purchasePriceError) : ""
                                    }
                                }
                                Label { Layout.preferredWidth: row.widths[5]; horizontalAlignment: Text.AlignLeft; text: row.lineTotalText }
                                IconButton {
                                    Layout.preferredWidth: row.widths[6]
                                    iconName: "delete"
                                    iconColor: AppTheme.current.error
                                    onClicked: page.controller.removeComboRow(row.index)
                                }
                            }
                        }
                    }
                }
                Label {
                    objectName: "comboTotal"
                    Layout.fillWidth: true
                    LayoutMirroring.enabled: false
                    horizontalAlignment: Text.AlignRight
                    text: "إجمالي الشراء بدون الضريبة: " + page.controller.comboItemsPurchaseTotalText
                    font.bold: true
                }
                LabeledField { objectName: "comboProfit"; label: "هامش الربح %"; numeric: true; field: page.controller.comboProfitController }
                LabeledField { objectName: "comboSell"; label: "سعر البيع بدون الضريبة"; numeric: true; field: page.controller.comboSellController }
                LabeledField { objectName: "comboSellIncTax"; label: "سعر البيع شامل الضريبة"; numeric: true; field: page.controller.comboSellIncTaxController }
            }
        }
    }

    // The save's notice stays in sight also while the product is not (yet) loaded: a save left in
    // doubt is settled here whether or not the form can show the product.
    footer: Pane {
        visible: (!page.loading && page.ready) || doubtNotice.visible
        padding: 12
        background: Rectangle {
            color: AppTheme.current.cardColor
            Rectangle { width: parent.width; height: 1; color: AppTheme.current.dividerColor }
        }
        ColumnLayout {
            anchors.fill: parent
            spacing: 8
            // A product save in doubt, until the user settles it; the buttons stay below it.
            ChangeDoubtNotice {
                id: doubtNotice
                Layout.fillWidth: true
                notice: page.controller.changeNotice
            }
            RowLayout {
                Layout.fillWidth: true
                visible: !page.loading && page.ready
                spacing: 12
                AppButton {
                    objectName: "openingStockButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    visible: page.controller.enableStock
                    enabled: page.controller.selectedLocationIds.length > 0
                    kind: AppButton.Text
                    iconName: "inventory_2"
                    text: "المخزون الافتتاحي"
                    onClicked: openingStock.open()
                }
                AppButton {
                    objectName: "saveButton"
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    readonly property bool saving: page.controller.saveStatus === StatusRequest.loading
                    enabled: !saving
                    busy: saving
                    text: page.controller.isEditMode ? "حفظ التعديلات" : "إضافة المنتج"
                    onClicked: page.controller.save()
                }
            }
        }
    }

    // ---- opening stock -----------------------------------------------------------------------

    AppDrawer {
        id: openingStock
        objectName: "openingStockSheet"
        parent: Overlay.overlay
        edge: Qt.BottomEdge
        width: parent ? parent.width : 0
        height: parent ? Math.min(parent.height, sheet.implicitHeight + 32) : 0
        interactive: opened
        dragMargin: 0
        background: Rectangle { color: AppTheme.current.cardColor }

        ColumnLayout {
            id: sheet
            anchors.fill: parent
            anchors.margins: 16
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
            spacing: 12
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    text: "إضافة مخزون افتتاحي"
                    font.bold: true
                    font.pixelSize: 18
                }
                IconButton {
                    objectName: "closeSheet"
                    iconName: "close"
                    onClicked: openingStock.close()
                }
            }
            Flickable {
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.preferredHeight: stockRows.implicitHeight
                contentWidth: width
                contentHeight: stockRows.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ColumnLayout {
                    id: stockRows
                    width: parent.width
                    spacing: 12
                    Label {
                        Layout.fillWidth: true
                        visible: page.controller.enableStock && page.controller.selectedLocationIds.length === 0
                        horizontalAlignment: Text.AlignHCenter
                        text: "حدد فرعًا واحدًا على الأقل أولًا"
                    }
                    Repeater {
                        model: page.controller.enableStock ? page.controller.openingStockRows : null
                        delegate: Frame {
                            id: stock
                            required property int index
                            required property string locationName
                            required property FormTextField quantity
                            required property FormTextField purchasePrice
                            required property FormTextField lotNumber
                            required property FormTextField expDate
                            required property FormTextField mfgDate
                            Layout.fillWidth: true
                            background: Rectangle {
                                radius: 12
                                color: AppTheme.current.pageBackground
                                border.color: AppTheme.current.dividerColor
                            }
                            GridLayout {
                                anchors.left: parent.left
                                anchors.right: parent.right
                                columns: openingStock.width > 720 ? 3 : 2
                                columnSpacing: 12
                                Label {
                                    Layout.columnSpan: parent.columns
                                    text: stock.locationName
                                    font.bold: true
                                }
                                LabeledField { objectName: "stockQuantity" + stock.index; label: "الكمية"; numeric: true; field: stock.quantity }
                                LabeledField { objectName: "stockPrice" + stock.index; label: "سعر الشراء"; numeric: true; field: stock.purchasePrice }
                                LabeledField { label: "رقم التشغيلة"; field: stock.lotNumber }
                                LabeledField { label: "تاريخ الانتهاء (YYYY-MM-DD)"; field: stock.expDate }
                                LabeledField { label: "تاريخ التصنيع (YYYY-MM-DD)"; field: stock.mfgDate }
                            }
                        }
                    }
                }
            }
            AppButton {
                objectName: "sheetDone"
                Layout.fillWidth: true
                text: "تم"
                onClicked: openingStock.close()
            }
        }
    }
}
