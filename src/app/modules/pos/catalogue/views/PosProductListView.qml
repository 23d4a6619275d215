pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The cashier's product panel: a search field that also takes scanned codes, the category
// chips, the brand filter with the low-stock toggle, and the grid of product cards that put a
// product into the open cart. The catalogue's state is the controller's; the field's timing
// and the adds are the view state's.
//
// Keyboard: Tab runs through the field, the chips, the brand filter, the toggle and the grid;
// Down leaves the field for the grid, the arrows move between cards, Up from the first row
// goes back to the field, and Enter adds the current card. A right click or a long press on a
// card opens its details.
FocusScope {
    id: root
    objectName: "PosProductListView"
    required property PosProductController controller
    required property PosSaleController saleController

    // For the cashier screen's search focus: the cashier works in the field, or has left it.
    signal searchModeEntered()
    signal searchModeExited()
    // The search bar's button for picking several products at once.
    signal multiProductSelectorRequested()

    readonly property alias searchField: searchField
    readonly property bool scanBusy: viewState.scanBusy
    readonly property bool filtersSet: controller.searchQuery !== "" || controller.selectedCategoryId !== null
                                       || controller.selectedBrandId !== null || controller.lowStockOnly
    readonly property bool productsShown: viewState.showProducts || controller.searchQuery.trim() !== ""
    readonly property bool loading: controller.productsStatus === StatusRequest.loading
    readonly property bool failed: controller.productsStatus === StatusRequest.failure
    readonly property int columns: Math.max(1, ResponsiveHelper.productGridCrossAxisCount)
    // Below this a tile has no room for its picture, name and price.
    readonly property int lowestTile: 72
    readonly property real gridPadding: ResponsiveHelper.responsivePadding

    // Focuses the search field: the caret at the end, or the whole text selected.
    function focusSearch(selectAll: bool) {
        searchField.forceActiveFocus()
        if (selectAll)
            searchField.selectAll()
        else
            searchField.cursorPosition = searchField.length
    }

    PosProductListViewState {
        id: viewState
        catalogue: root.controller
        saleController: root.saleController
        onClearFieldRequested: searchField.clear()
        onFocusRequested: selectAll => root.focusSearch(selectAll)
        onSearchModeEntered: root.searchModeEntered()
        onSearchModeExited: root.searchModeExited()
    }

    component Chip: Button {
        id: chip
        property bool selected: false
        implicitHeight: 32
        topInset: 0
        bottomInset: 0
        leftPadding: 14
        rightPadding: 14
        font.bold: selected
        contentItem: Label {
            text: chip.text
            font: chip.font
            color: chip.selected ? AppTheme.current.onPrimary : AppTheme.current.bodyTextColor
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
        background: Rectangle {
            radius: 16
            color: chip.selected ? AppTheme.current.primary : AppTheme.current.cardColor
            border.width: chip.activeFocus ? 2 : 1
            border.color: chip.activeFocus ? AppTheme.current.primary : AppTheme.current.dividerColor
        }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 4

        TextField {
            id: searchField
            objectName: "productSearchField"
            Layout.fillWidth: true
            Layout.preferredHeight: 40
            focus: true
            topPadding: 0
            bottomPadding: 0
            verticalAlignment: TextInput.AlignVCenter
            placeholderText: Tr.t("search_products")
            placeholderTextColor: AppTheme.current.hintColor
            color: AppTheme.current.bodyTextColor
            readonly property real startSpace: 40
            readonly property real endSpace: trailing.width + 8
            leftPadding: Tr.rightToLeft ? endSpace : startSpace
            rightPadding: Tr.rightToLeft ? startSpace : endSpace
            KeyNavigation.down: grid
            onTextEdited: viewState.searchEdited(text)
            onAccepted: viewState.searchSubmitted(text)
            onPressed: viewState.fieldTapped()
            onActiveFocusChanged: if (!activeFocus) viewState.fieldFocusLost()
            background: Rectangle {
                radius: 10
                color: searchField.activeFocus ? AppTheme.current.inputFill : AppTheme.current.cardColor
                border.width: searchField.activeFocus ? 2 : 1
                border.color: searchField.activeFocus ? AppTheme.current.primary : AppTheme.current.dividerColor
            }
            AppIcon {
                anchors.left: parent.left
                anchors.leftMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                name: "search"
                size: 22
                color: AppTheme.current.hintColor
            }
            Row {
                id: trailing
                anchors.right: parent.right
                anchors.rightMargin: 2
                anchors.verticalCenter: parent.verticalCenter
                IconButton {
                    objectName: "clearSearchButton"
                    visible: root.controller.searchQuery !== "" || searchField.text !== ""
                    iconName: "close"
                    iconSize: 20
                    onClicked: viewState.clearSearch()
                }
                IconButton {
                    objectName: "multiSelectButton"
                    iconName: "playlist_add"
                    iconSize: 22
                    onClicked: root.multiProductSelectorRequested()
                }
            }
        }

        Item {
            Layout.fillWidth: true
            Layout.preferredHeight: 48
            ProgressBar {
                anchors.centerIn: parent
                width: 100
                indeterminate: true
                visible: root.controller.categoriesStatus === StatusRequest.loading && root.controller.categories.count === 0
            }
            Flickable {
                id: chips
                objectName: "categoryBar"
                anchors.fill: parent
                anchors.bottomMargin: 8
                visible: !(root.controller.categoriesStatus === StatusRequest.loading && root.controller.categories.count === 0)
                contentWidth: chipRow.width
                contentHeight: height
                clip: true
                flickableDirection: Flickable.HorizontalFlick
                boundsBehavior: Flickable.StopAtBounds
                // Always shown while the chips overflow; a bar filling the whole row says nothing.
                ScrollBar.horizontal: ScrollBar {
                    policy: chips.contentWidth > chips.width ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                    parent: chips.parent
                    anchors.left: chips.left
                    anchors.right: chips.right
                    anchors.bottom: parent.bottom
                    height: 6
                }
                Row {
                    id: chipRow
                    // From the start of the reading direction while the chips fit.
                    x: Tr.rightToLeft ? Math.max(0, chips.width - width) : 0
                    spacing: 6
                    Chip {
                        objectName: "chipAll"
                        text: Tr.t("all")
                        selected: root.controller.selectedCategoryId === null
                        onClicked: root.controller.filterByCategoryValue(null)
                    }
                    Repeater {
                        model: root.controller.categories
                        delegate: Chip {
                            required property var categoryId
                            required property string name
                            objectName: "chip" + categoryId
                            text: name
                            selected: root.controller.selectedCategoryId === categoryId
                            onClicked: root.controller.filterByCategoryValue(categoryId)
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 6
            ComboBox {
                id: brandBox
                objectName: "brandBox"
                Layout.fillWidth: true
                Layout.preferredHeight: 44
                topInset: 2
                bottomInset: 2
                textRole: "text"
                valueRole: "value"
                // "all" first (no brand filter), then the brands in the server's order.
                model: {
                    const rows = [{ value: null, text: Tr.t("all") }]
                    const brands = root.controller.brands
                    for (let i = 0; i < brands.count; ++i) {
                        const brand = brands.get(i)
                        rows.push({ value: brand.brandId, text: brand.name })
                    }
                    return rows
                }
                currentIndex: indexOfValue(root.controller.selectedBrandId)
                displayText: Tr.t("brand") + ": " + (currentIndex >= 0 ? currentText : Tr.t("all"))
                onActivated: index => root.controller.filterByBrandValue(valueAt(index))
                delegate: ItemDelegate {
                    id: brandEntry
                    required property var modelData
                    required property int index
                    width: ListView.view.width
                    text: modelData.text
                    highlighted: brandBox.highlightedIndex === index
                    contentItem: Label {
                        text: brandEntry.text
                        elide: Text.ElideRight
                        verticalAlignment: Text.AlignVCenter
                    }
                }
            }
            ToolButton {
                id: lowStockToggle
                objectName: "lowStockToggle"
                checkable: false
                implicitWidth: 44
                implicitHeight: 40
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("low_stock_only")
                Accessible.name: Tr.t("low_stock_only")
                onClicked: root.controller.toggleLowStockFilter()
                contentItem: AppIcon {
                    name: "trending_down"
                    size: 22
                    color: root.controller.lowStockOnly ? AppTheme.current.onPrimary : AppTheme.current.primary
                }
                background: Rectangle {
                    radius: 10
                    color: root.controller.lowStockOnly ? AppTheme.current.primary : AppTheme.current.cardColor
                    border.width: lowStockToggle.activeFocus ? 2 : 1
                    border.color: AppTheme.current.primary
                }
            }
        }

        Item {
            id: area
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: root.productsShown

            BusyIndicator {
                objectName: "productsLoading"
                anchors.centerIn: parent
                visible: root.loading
                running: visible
            }

            ColumnLayout {
                objectName: "productsFailed"
                anchors.centerIn: parent
                visible: !root.loading && root.failed
                spacing: 8
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "error_outline"
                    size: 48
                    color: AppTheme.current.error
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: Tr.t("failed_to_load_products")
                    color: AppTheme.current.bodyTextColor
                }
                Button {
                    id: retryButton
                    objectName: "retryButton"
                    Layout.alignment: Qt.AlignHCenter
                    text: Tr.t("retry")
                    onClicked: root.controller.reload()
                    contentItem: Row {
                        spacing: 6
                        AppIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "refresh"
                            size: 18
                        }
                        Label {
                            anchors.verticalCenter: parent.verticalCenter
                            text: retryButton.text
                            font: retryButton.font
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "productsEmpty"
                anchors.centerIn: parent
                visible: !root.loading && !root.failed && grid.count === 0
                spacing: 8
                AppIcon {
                    Layout.alignment: Qt.AlignHCenter
                    name: "inventory_2"
                    size: 48
                    color: AppTheme.current.hintColor
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: Tr.t("no_products_found")
                    color: AppTheme.current.hintColor
                }
                Button {
                    objectName: "clearFiltersButton"
                    Layout.alignment: Qt.AlignHCenter
                    visible: root.filtersSet
                    text: Tr.t("clear_filters")
                    onClicked: viewState.clearFilters()
                }
            }

            GridView {
                id: grid
                objectName: "productGrid"
                anchors.fill: parent
                anchors.margins: root.gridPadding
                visible: !root.loading && !root.failed && count > 0
                clip: true
                reuseItems: true
                activeFocusOnTab: true
                keyNavigationEnabled: true
                highlightFollowsCurrentItem: true
                boundsBehavior: Flickable.DragOverBounds
                model: root.controller.filteredProducts
                cellWidth: Math.floor(width / root.columns)
                // A grid lower than a tile (the window shared with a notice above the till) still
                // shows its first row whole: the tiles are then as high as the grid, their
                // pictures smaller.
                cellHeight: Math.floor(Math.min(cellWidth / 0.85, Math.max(root.lowestTile, height)))
                cacheBuffer: cellHeight * 2
                ScrollBar.vertical: ScrollBar {}
                // Pulling the grid down past its start reloads the catalogue.
                onDragEnded: if (verticalOvershoot < -60) root.controller.reload()
                Keys.onReturnPressed: addCurrent()
                Keys.onEnterPressed: addCurrent()
                Keys.onUpPressed: event => {
                    if (currentIndex < root.columns)
                        root.focusSearch(false)
                    else
                        moveCurrentIndexUp()
                }
                function addCurrent() {
                    if (currentIndex >= 0)
                        viewState.addShownProduct(currentIndex)
                }

                delegate: ProductCard {
                    width: grid.cellWidth
                    height: grid.cellHeight
                    current: GridView.isCurrentItem && grid.activeFocus
                    onTapped: viewState.addShownProduct(index)
                    onDetailsRequested: viewState.openDetails(index)
                }
            }
        }
    }

    component ProductCard: Item {
        id: card
        required property int index
        required property string name
        required property string imageUrl
        required property string priceText
        required property string originalPriceText
        required property bool hasDiscount
        required property bool badgeFree
        required property string badgeAmount
        required property bool outOfStock
        required property bool showStock
        required property string stockText
        required property string stockMark
        property bool current: false
        signal tapped()
        signal detailsRequested()

        objectName: "productCard" + index

        Rectangle {
            id: face
            anchors.fill: parent
            anchors.margins: 2
            radius: 10
            clip: true
            color: AppTheme.current.cardColor
            border.width: card.current ? 2 : 1
            border.color: card.current ? AppTheme.current.primary : AppTheme.current.dividerColor
            opacity: card.outOfStock ? 0.45 : 1

            ColumnLayout {
                anchors.fill: parent
                anchors.margins: 6
                spacing: 2

                Item {
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Rectangle {
                        anchors.fill: parent
                        radius: 6
                        color: AppTheme.current.inputFill
                    }
                    Image {
                        id: picture
                        anchors.fill: parent
                        source: card.imageUrl
                        asynchronous: true
                        cache: true
                        fillMode: Image.PreserveAspectCrop
                        sourceSize.width: Math.ceil(width)
                        sourceSize.height: Math.ceil(height)
                        visible: status === Image.Ready
                    }
                    AppIcon {
                        anchors.centerIn: parent
                        visible: picture.status !== Image.Ready
                        name: "inventory_2"
                        size: Math.min(36, parent.height * 0.6)
                        color: AppTheme.current.hintColor
                    }
                    Rectangle {
                        objectName: "discountBadge"
                        visible: card.hasDiscount
                        anchors.top: parent.top
                        anchors.right: parent.right
                        anchors.margins: 2
                        radius: 6
                        color: AppTheme.current.error
                        width: badgeLabel.implicitWidth + 10
                        height: badgeLabel.implicitHeight + 2
                        Label {
                            id: badgeLabel
                            anchors.centerIn: parent
                            text: card.badgeFree ? Tr.t("FREE") : card.badgeAmount + " " + Tr.t("off")
                            color: AppTheme.current.onError
                            font.pixelSize: 11
                            font.bold: true
                        }
                    }
                }
                Label {
                    Layout.fillWidth: true
                    text: card.name
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.pixelSize: 13
                    font.bold: true
                    color: AppTheme.current.bodyTextColor
                    horizontalAlignment: Text.AlignLeft
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    Label {
                        objectName: "price"
                        text: card.priceText
                        font.pixelSize: 13
                        font.bold: true
                        color: AppTheme.current.primary
                    }
                    Label {
                        Layout.fillWidth: true
                        visible: card.hasDiscount
                        text: card.originalPriceText
                        font.pixelSize: 11
                        font.strikeout: true
                        color: AppTheme.current.hintColor
                        elide: Text.ElideRight
                    }
                }
                RowLayout {
                    visible: card.showStock
                    spacing: 2
                    AppIcon {
                        name: card.stockMark === "error" ? "error" : card.stockMark === "check" ? "check_circle" : "warning"
                        size: 14
                        color: card.stockMark === "error" ? AppTheme.current.error
                             : card.stockMark === "check" ? AppTheme.current.success : AppTheme.current.caution
                    }
                    Label {
                        text: card.stockText
                        font.pixelSize: 11
                        color: card.stockMark === "error" ? AppTheme.current.error : AppTheme.current.hintColor
                    }
                }
            }
        }

        TapHandler {
            enabled: !card.outOfStock
            acceptedButtons: Qt.LeftButton
            onTapped: card.tapped()
            onLongPressed: card.detailsRequested()
        }
        TapHandler {
            acceptedButtons: Qt.RightButton
            onTapped: card.detailsRequested()
        }
    }
}
