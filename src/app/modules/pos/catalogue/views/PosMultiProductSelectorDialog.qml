pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Tick several products of the loaded catalogue, found by name, SKU or barcode, and put them
// all into the cart at once.
AppDialog {
    id: dialog
    objectName: "PosMultiProductSelectorDialog"
    required property PosHomeController home
    property PosMultiProductSelectorState selector: null

    // Each opening starts afresh: a new selection over the catalogue's loaded products, an
    // empty search.
    function start() {
        if (opened)
            return
        searchField.text = ""
        selector = home.createMultiProductSelector()
        open()
    }

    modal: true
    // Holds the keyboard while open: nothing typed reaches the till beneath it.
    focus: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(1100, (Overlay.overlay ? Overlay.overlay.width : 1100) - 40)
    height: Math.min(650, (Overlay.overlay ? Overlay.overlay.height : 650) - 40)
    padding: 16
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    // The search field takes the keyboard: a name typed or a code scanned goes into it.
    onOpened: searchField.forceActiveFocus()
    onClosed: {
        const done = selector
        selector = null
        if (done)
            done.dispose()
    }
    Connections {
        target: dialog.selector
        function onCloseRequested() { dialog.close() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 12
        RowLayout {
            Layout.fillWidth: true
            Label { Layout.fillWidth: true; text: "اختيار المنتجات"; font.bold: true; font.pixelSize: 22 }
            ToolButton {
                contentItem: AppIcon { name: "close" }
                onClicked: dialog.close()
            }
        }
        TextField {
            id: searchField
            objectName: "selectorSearchField"
            Layout.fillWidth: true
            placeholderText: "ادخل اسم المنتج / SKU / مسح الباركود"
            onTextEdited: if (dialog.selector) dialog.selector.searchText = text
        }
        Rectangle {
            Layout.fillWidth: true
            Layout.fillHeight: true
            radius: 8
            color: "transparent"
            border.color: AppTheme.current.dividerColor
            Label {
                anchors.centerIn: parent
                visible: productList.count === 0
                text: "لا توجد منتجات"
            }
            ListView {
                id: productList
                anchors.fill: parent
                anchors.margins: 1
                clip: true
                model: dialog.selector ? dialog.selector.filteredProducts : []
                delegate: ItemDelegate {
                    id: productRow
                    objectName: "selectorRow"
                    required property var modelData
                    width: ListView.view.width
                    // Ticking leaves the keyboard in the search field: the next code goes there.
                    focusPolicy: Qt.NoFocus
                    onClicked: dialog.selector.toggleSelection(modelData.variationId, !modelData.selected)
                    contentItem: RowLayout {
                        spacing: 12
                        CheckBox {
                            objectName: "selectorRowCheck"
                            focusPolicy: Qt.NoFocus
                            checked: productRow.modelData.selected
                            onToggled: dialog.selector.toggleSelection(productRow.modelData.variationId, checked)
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Label { text: productRow.modelData.name }
                            Label {
                                text: "SKU: " + productRow.modelData.sku + " | Barcode: " + productRow.modelData.barcode
                                font.pixelSize: 12
                                color: AppTheme.current.hintColor
                            }
                        }
                        Label { text: NumberFormat.fixed2(Number(productRow.modelData.price)); font.bold: true }
                    }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.current.dividerColor }
                }
            }
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 12
            Button { text: "إغلاق"; flat: true; onClicked: dialog.close() }
            PrimaryButton {
                objectName: "addSelectedButton"
                text: "إضافة (" + (dialog.selector ? dialog.selector.selectedCount : 0) + ")"
                enabled: dialog.selector !== null && dialog.selector.selectedCount > 0
                onClicked: dialog.selector.addSelected()
            }
        }
    }
}
