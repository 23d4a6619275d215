pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Creates or edits a discount rule: name, type and amount, location, brand, category,
// selling-price group, products, the dates it applies between, priority and the two switches.
Page {
    id: page
    objectName: "PosDiscountFormView"
    required property PosAddEditDiscountController controller
    background: Rectangle { color: AppTheme.current.pageBackground }
    // This form's rule in doubt, until the user settles it: below the form, always in sight.
    footer: ChangeDoubtNotice { notice: page.controller.changeNotice }

    // The items of a list model (itemId, name and the item itself), after a first entry
    // without an id named `noneText`.
    function choices(source: var, noneText: string): var {
        const out = [{ itemId: null, name: noneText, item: null }]
        for (let i = 0; i < source.count; ++i) {
            const row = source.get(i)
            out.push({ itemId: row.itemId, name: row.name, item: row.item })
        }
        return out
    }
    function choice(id: var, label: string): var {
        return { itemId: id, name: label }
    }

    // A bold label at the start and a drop-down of `items` showing the entry whose id is `current`.
    component ChoiceBox: ColumnLayout {
        id: box
        property string label: ""
        property var items: []
        property var current: null
        // The entry whose id is `current`; the first (no id) when none is.
        readonly property int currentIndex: {
            if (current === null || current === undefined)
                return 0
            for (let i = 1; i < items.length; ++i)
                if (items[i].itemId == current)
                    return i
            return 0
        }
        signal chosen(var id)
        Layout.fillWidth: true
        Label {
            text: box.label
            font.bold: true
        }
        ComboBox {
            Layout.fillWidth: true
            model: box.items
            textRole: "name"
            currentIndex: box.currentIndex
            onActivated: row => box.chosen(box.items[row].itemId)
        }
    }

    // A bordered box showing a date ("select_date" when empty); a tap opens the picker.
    component DateBox: ColumnLayout {
        id: dateBox
        property string label: ""
        property string dateText: ""
        signal pick()
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        Label {
            text: dateBox.label
            font.bold: true
        }
        ItemDelegate {
            Layout.fillWidth: true
            text: dateBox.dateText !== "" ? dateBox.dateText : Tr.t("select_date")
            background: Rectangle {
                radius: 8
                color: "transparent"
                border.color: AppTheme.current.dividerColor
            }
            onClicked: dateBox.pick()
        }
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "discountFormBack"
                onClicked: Router.back()
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t(page.controller.isEditing ? "edit_discount" : "add_discount")
                font.pixelSize: 20
                font.bold: true
            }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.controller.statusRequest === StatusRequest.loading
        running: visible
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        visible: page.controller.statusRequest !== StatusRequest.loading
        contentWidth: width
        contentHeight: form.implicitHeight + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: form
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            ColumnLayout {
                Layout.fillWidth: true
                AppTextField {
                    objectName: "nameField"
                    Layout.fillWidth: true
                    placeholderText: Tr.t("discount_name")
                    text: page.controller.name
                    onTextEdited: page.controller.name = text
                }
                FieldError {
                    Layout.fillWidth: true
                    text: page.controller.nameError === "" ? "" : Tr.t(page.controller.nameError)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ChoiceBox {
                    objectName: "typeChoice"
                    Layout.preferredWidth: 1
                    label: Tr.t("discount_type")
                    items: [page.choice("percentage", Tr.t("percentage")), page.choice("fixed", Tr.t("fixed"))]
                    current: page.controller.discountType
                    onChosen: id => page.controller.discountType = id
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Label {
                        text: Tr.t("discount_amount")
                        font.bold: true
                    }
                    AppTextField {
                        objectName: "amountField"
                        Layout.fillWidth: true
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        text: page.controller.amount
                        onTextEdited: page.controller.amount = text
                    }
                    FieldError {
                        Layout.fillWidth: true
                        text: page.controller.amountError === "" ? "" : Tr.t(page.controller.amountError)
                    }
                }
            }

            ChoiceBox {
                objectName: "locationChoice"
                label: Tr.t("location")
                items: page.choices(page.controller.locations, Tr.t("all_locations"))
                current: page.controller.selectedLocationId
                onChosen: id => page.controller.selectedLocationId = id
            }

            ChoiceBox {
                objectName: "brandChoice"
                label: Tr.t("brand")
                items: page.choices(page.controller.brands, Tr.t("all_brands"))
                current: page.controller.selectedBrandId
                onChosen: id => page.controller.selectedBrandId = id
            }

            // The category: a searchable picker.
            ColumnLayout {
                Layout.fillWidth: true
                Label {
                    text: Tr.t("category")
                    font.bold: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    ItemDelegate {
                        objectName: "categoryPickerButton"
                        Layout.fillWidth: true
                        text: {
                            const categories = page.choices(page.controller.categories, Tr.t("all_categories"))
                            const chosen = categories.find(entry => entry.itemId !== null && entry.itemId == page.controller.selectedCategoryId)
                            return (chosen ?? categories[0]).name
                        }
                        background: Rectangle {
                            radius: 8
                            color: "transparent"
                            border.color: AppTheme.current.dividerColor
                        }
                        onClicked: categoryPicker.open()
                    }
                    IconButton {
                        objectName: "clearCategory"
                        visible: page.controller.selectedCategoryId !== null
                        iconName: "close"
                        onClicked: page.controller.selectedCategoryId = null
                    }
                }
            }

            ChoiceBox {
                objectName: "spgChoice"
                label: Tr.t("selling_price_group")
                items: page.choices(page.controller.sellingPriceGroups, Tr.t("all_spgs"))
                current: page.controller.selectedSpgId
                onChosen: id => page.controller.selectedSpgId = id
            }

            // The products: a multi-select picker over the server's search.
            ColumnLayout {
                Layout.fillWidth: true
                Label {
                    text: Tr.t("products")
                    font.bold: true
                }
                ItemDelegate {
                    objectName: "productPickerButton"
                    Layout.fillWidth: true
                    text: {
                        const model = page.controller.selectedProducts
                        const names = []
                        for (let i = 0; i < model.count; ++i)
                            names.push(model.get(i).name)
                        return names.join("، ")
                    }
                    // As tall as the other fields while nothing is chosen.
                    background: Rectangle {
                        implicitHeight: 36
                        radius: 8
                        color: "transparent"
                        border.color: AppTheme.current.dividerColor
                    }
                    onClicked: productPicker.openWith()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                DateBox {
                    objectName: "startsAtBox"
                    label: Tr.t("starts_at")
                    dateText: page.controller.startsAtText
                    onPick: datePicker.openFor(false)
                }
                DateBox {
                    objectName: "endsAtBox"
                    label: Tr.t("ends_at")
                    dateText: page.controller.endsAtText
                    onPick: datePicker.openFor(true)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 16
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Label {
                        text: Tr.t("priority")
                        font.bold: true
                    }
                    AppTextField {
                        objectName: "priorityField"
                        Layout.fillWidth: true
                        inputMethodHints: Qt.ImhDigitsOnly
                        Component.onCompleted: text = String(page.controller.priority)
                        onTextEdited: page.controller.setPriorityText(text)
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    Switch {
                        objectName: "activeSwitch"
                        text: Tr.t("is_active")
                        checked: page.controller.isActive
                        onToggled: page.controller.isActive = checked
                    }
                    Switch {
                        objectName: "customerGroupSwitch"
                        text: Tr.t("apply_in_cg_only")
                        checked: page.controller.applicableInCg
                        onToggled: page.controller.applicableInCg = checked
                    }
                }
            }

            AppButton {
                objectName: "saveDiscountButton"
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.preferredHeight: 48
                font.pixelSize: 16
                text: Tr.t("save")
                onClicked: page.controller.submit()
            }
        }
    }

    AppDrawer {
        id: categoryPicker
        objectName: "categoryPicker"
        edge: Qt.BottomEdge
        width: page.width
        height: Math.min(500, page.height * 0.9)
        property string filter: ""
        readonly property var items: {
            const all = page.choices(page.controller.categories, Tr.t("all_categories"))
            const needle = filter.toLowerCase()
            return all.filter(entry => needle === "" || String(entry.name).toLowerCase().includes(needle))
        }
        onOpened: {
            categorySearch.text = ""
            filter = ""
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            AppTextField {
                id: categorySearch
                Layout.fillWidth: true
                leadingIcon: "search"
                placeholderText: Tr.t("search_categories")
                onTextEdited: categoryDelay.restart()
            }
            // The list follows the search text once it has rested for a second.
            Timer {
                id: categoryDelay
                interval: 1000
                onTriggered: categoryPicker.filter = categorySearch.text
            }
            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: categoryPicker.items
                delegate: ItemDelegate {
                    required property var modelData
                    width: ListView.view.width
                    text: modelData.name
                    onClicked: {
                        page.controller.selectedCategoryId = modelData.itemId
                        categoryPicker.close()
                    }
                }
            }
        }
    }

    AppDrawer {
        id: productPicker
        objectName: "productPicker"
        edge: Qt.BottomEdge
        width: page.width
        height: Math.min(500, page.height * 0.9)
        // The items ticked so far, as the searches gave them.
        property var chosen: []

        function keyOf(item: var): var { return item.variation_id ?? item.id }
        function isChosen(item: var): bool { return chosen.some(c => keyOf(c) == keyOf(item)) }
        function toggle(item: var) {
            chosen = isChosen(item) ? chosen.filter(c => keyOf(c) != keyOf(item)) : chosen.concat([item])
        }
        function openWith() {
            const current = []
            const model = page.controller.selectedProducts
            for (let i = 0; i < model.count; ++i)
                current.push(model.get(i).item)
            chosen = current
            productSearch.text = ""
            page.controller.searchProducts("")
            open()
        }

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            AppTextField {
                id: productSearch
                Layout.fillWidth: true
                leadingIcon: "search"
                placeholderText: Tr.t("search_products")
                onTextEdited: productDelay.restart()
            }
            // The server is asked once the search text has rested for a second.
            Timer {
                id: productDelay
                interval: 1000
                onTriggered: page.controller.searchProducts(productSearch.text)
            }
            ListView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: page.controller.productSearchResults
                delegate: CheckDelegate {
                    required property var item
                    required property string name
                    required property string sku
                    width: ListView.view.width
                    text: name + (sku !== "" ? "\n" + sku : "")
                    checked: productPicker.isChosen(item)
                    onClicked: productPicker.toggle(item)
                }
            }
            AppButton {
                objectName: "productPickerOk"
                Layout.fillWidth: true
                text: Tr.t("OK")
                onClicked: {
                    page.controller.setSelectedProducts(productPicker.chosen)
                    productPicker.close()
                }
            }
        }
    }

    // A day between 1 January 2000 and 1 January 2100.
    AppDialog {
        id: datePicker
        objectName: "datePicker"
        property bool endField: false
        anchors.centerIn: Overlay.overlay
        modal: true
        title: Tr.t("select_date")
        standardButtons: Dialog.Ok | Dialog.Cancel

        function openFor(end: bool) {
            endField = end
            const start = page.controller.pickerStartFor(end)
            year.value = start[0]
            month.value = start[1]
            day.value = start[2]
            open()
        }

        RowLayout {
            DatePartSpinBox { id: year; from: 2000; to: 2100; editable: true }
            DatePartSpinBox { id: month; from: 1; to: 12; editable: true }
            DatePartSpinBox { id: day; from: 1; to: 31; editable: true }
        }
        onAccepted: {
            if (endField)
                page.controller.pickEndDate(year.value, month.value, day.value)
            else
                page.controller.pickStartDate(year.value, month.value, day.value)
        }
    }
}
