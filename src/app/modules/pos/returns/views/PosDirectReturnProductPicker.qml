pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Several products of the catalogue's loaded page picked at once for a return without an
// invoice; it asks the server for nothing. A choice hidden by a later search stays chosen.
AppDialog {
    id: dialog
    objectName: "PosDirectReturnProductPicker"
    property PosMultiProductSelectorState selector: null
    signal chosen(var variationIds)

    modal: true
    anchors.centerIn: Overlay.overlay
    width: Math.min(1100, (Overlay.overlay ? Overlay.overlay.width : 1100) - 40)
    height: Math.min(650, (Overlay.overlay ? Overlay.overlay.height : 650) - 40)
    padding: 16

    header: RowLayout {
        Label { Layout.fillWidth: true; Layout.margins: 16; text: "اختيار المنتجات"; font.bold: true; font.pixelSize: 18 }
        IconButton { iconName: "close"; onClicked: dialog.close() }
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8
        AppTextField {
            objectName: "pickerSearch"
            Layout.fillWidth: true
            leadingIcon: "search"
            placeholderText: "ادخل اسم المنتج / SKU / مسح الباركود"
            onTextEdited: if (dialog.selector) dialog.selector.searchText = text
        }
        ListView {
            id: rows
            objectName: "pickerRows"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: dialog.selector ? dialog.selector.filteredProducts : []
            delegate: ItemDelegate {
                id: row
                required property var modelData
                width: ListView.view.width
                onClicked: dialog.selector.toggleSelection(row.modelData.variationId, !row.modelData.selected)
                contentItem: RowLayout {
                    CheckBox {
                        checked: row.modelData.selected
                        onToggled: dialog.selector.toggleSelection(row.modelData.variationId, checked)
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 0
                        Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: row.modelData.name; elide: Text.ElideRight }
                        Label {
                            text: "SKU: " + row.modelData.sku + " | Barcode: " + row.modelData.barcode
                            color: AppTheme.current.hintColor
                            font.pixelSize: 12
                        }
                    }
                    Label { text: NumberFormat.fixed2(row.modelData.price); font.bold: true }
                }
                Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.current.dividerColor }
            }
            Label {
                anchors.centerIn: parent
                visible: rows.count === 0
                text: "لا توجد منتجات"
                color: AppTheme.current.hintColor
            }
        }
    }
    footer: DialogButtonBox {
        Button { text: "إغلاق"; flat: true; onClicked: dialog.close() }
        PrimaryButton {
            objectName: "addChosenButton"
            readonly property int chosenCount: dialog.selector ? dialog.selector.selectedCount : 0
            text: "إضافة (" + chosenCount + ")"
            enabled: chosenCount > 0
            onClicked: {
                const ids = dialog.selector.selectedVariationIds()
                dialog.close()
                dialog.chosen(ids)
            }
        }
    }
}
