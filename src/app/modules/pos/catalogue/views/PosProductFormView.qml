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

            PosProductSectionTitle { text: "البيانات الأساسية" }
            PosProductLabeledField {
                objectName: "name"
                label: "اسم المنتج"
                field: page.controller.nameController
            }
            PosProductLabeledField {
                objectName: "nameEn"
                label: "اسم المنتج بالإنجليزية"
                field: page.controller.nameEnController
                placeholder: "English product name"
                leftToRight: true
            }
            PosProductLabeledField {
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
            PosProductLabeledField {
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

            PosProductSectionTitle { text: "الفروع" }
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

            PosProductSectionTitle { text: "الباركودات الفرعية" }
            Repeater {
                model: page.controller.subBarcodeControllers
                delegate: RowLayout {
                    id: barcodeRow
                    required property int index
                    required property FormTextField field
                    Layout.fillWidth: true
                    PosProductLabeledField {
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
                PosProductSectionTitle { text: "تسعير المنتج الفردي" }
                PosProductLabeledField { objectName: "singleDpp"; label: "سعر الشراء بدون ضريبة"; numeric: true; field: page.controller.singleDppController }
                PosProductLabeledField { objectName: "singleDppIncTax"; label: "سعر الشراء شامل الضريبة"; numeric: true; field: page.controller.singleDppIncTaxController }
                PosProductLabeledField { objectName: "singleProfit"; label: "نسبة الربح"; numeric: true; field: page.controller.singleProfitController }
                PosProductLabeledField { objectName: "singleDsp"; label: "سعر البيع بدون ضريبة"; numeric: true; field: page.controller.singleDspController }
                PosProductLabeledField { objectName: "singleDspIncTax"; label: "سعر البيع شامل الضريبة"; numeric: true; field: page.controller.singleDspIncTaxController }
            }
            ColumnLayout {
                Layout.fillWidth: true
                visible: page.controller.productType === "variable"
                objectName: "variableSection"
                spacing: 12
                PosProductSectionTitle { text: "التباينات" }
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
                                        PosProductLabeledField { objectName: "value"; label: "القيمة"; field: page.controller.variationValueController(group.index, value.index) }
                                        PosProductLabeledField { objectName: "subSku"; label: "Sub SKU"; field: page.controller.variationSubSkuController(group.index, value.index) }
                                        PosProductLabeledField { objectName: "purchaseInc"; label: "سعر الشراء شامل الضريبة"; numeric: true; field: page.controller.variationPurchaseIncTaxController(group.index, value.index) }
                                        PosProductLabeledField { objectName: "profit"; label: "نسبة الربح"; numeric: true; field: page.controller.variationProfitController(group.index, value.index) }
                                        PosProductLabeledField { objectName: "sell"; label: "سعر البيع"; numeric: true; field: page.controller.variationSellController(group.index, value.index) }
                                        PosProductLabeledField { objectName: "sellInc"; label: "سعر البيع شامل الضريبة"; numeric: true; field: page.controller.variationSellIncTaxController(group.index, value.index) }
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
            PosProductComboSection {
                Layout.fillWidth: true
                visible: page.controller.productType === "combo"
                objectName: "comboSection"
                controller: page.controller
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

    PosProductOpeningStockSheet {
        id: openingStock
        objectName: "openingStockSheet"
        controller: page.controller
    }
}
