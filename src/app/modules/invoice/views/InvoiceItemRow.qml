import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One line of the invoice: product picker with the delete button, quantity and price, and the
// line discount with its type; a divider below.
ColumnLayout {
    id: row
    required property InvoiceController controller
    required property int line
    required property InvoiceItem item
    spacing: 10

    RowLayout {
        Layout.fillWidth: true
        SearchPicker {
            objectName: "productPicker"
            Layout.fillWidth: true
            label: "Product"
            searchLabel: "Search Product"
            labels: row.controller.productLabels
            currentIndex: row.item.productIndex
            onPicked: index => row.controller.selectProduct(row.line, index)
        }
        IconButton {
            objectName: "removeItemButton"
            iconName: "delete"
            iconColor: AppTheme.current.error
            onClicked: row.controller.removeItem(row.line)
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        AppTextField {
            objectName: "quantityField"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            placeholderText: Tr.t("Quantity")
            inputMethodHints: Qt.ImhDigitsOnly
            text: row.item.quantity
            onTextEdited: row.item.quantity = text
        }
        AppTextField {
            objectName: "priceField"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            placeholderText: Tr.t("Price")
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: row.item.price
            onTextEdited: row.item.price = text
        }
    }
    RowLayout {
        Layout.fillWidth: true
        spacing: 12
        AppTextField {
            objectName: "itemDiscountField"
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            placeholderText: "Item Discount"
            inputMethodHints: Qt.ImhFormattedNumbersOnly
            text: row.item.discount
            onTextEdited: row.item.discount = text
        }
        DiscountTypeBox {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            value: row.item.discountType
            onChosen: type => row.item.discountType = type
        }
    }
    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
}
