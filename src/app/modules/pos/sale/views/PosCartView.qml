pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The open cart: a row per line with inline quantity, discount and price fields, plus and
// minus, delete; the line count and clear-cart above, the totals below. Every change goes
// through the sale controller; typed values land 250 ms after the last keystroke.
Pane {
    id: cart
    objectName: "PosCartView"
    required property PosSaleController sale
    required property PosRestaurantController restaurant
    required property PosController pos
    // Focus goes back to the key listener (a line selected) or the product search.
    signal restoreFocus()
    signal clearSelectionRequested()

    padding: 0
    background: Rectangle { color: AppTheme.current.cardColor }
    // Below 300 px the whole panel scrolls as one and the lines are laid out at full length.
    readonly property bool compact: height < 300

    Flickable {
        id: panel
        anchors.fill: parent
        contentWidth: width
        contentHeight: cart.compact ? column.implicitHeight : height
        interactive: cart.compact
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        ColumnLayout {
            id: column
            width: panel.width
            height: cart.compact ? implicitHeight : panel.height
            spacing: 0

            PosRestaurantSelectors {
                Layout.fillWidth: true
                restaurant: cart.restaurant
                pos: cart.pos
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 8
                AppIcon { name: "shopping_cart"; size: 22; color: AppTheme.current.primary }
                Label { text: Tr.t("cart"); font.bold: true; font.pixelSize: 16 }
                // The customer the sale goes to, as soon as one is picked.
                AppIcon {
                    visible: customerName.text.length > 0
                    name: "person"; size: 18; color: AppTheme.current.accentBlue
                }
                Label {
                    id: customerName
                    objectName: "saleCustomerName"
                    Layout.fillWidth: true
                    text: cart.sale.selectedCustomerName
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    font.bold: true
                    color: AppTheme.current.accentBlue
                }
                Rectangle {
                    radius: 10
                    color: AppTheme.current.primary
                    implicitWidth: badge.implicitWidth + 16
                    implicitHeight: 22
                    Label {
                        id: badge
                        objectName: "cartCount"
                        anchors.centerIn: parent
                        text: lines.count + " " + Tr.t("items")
                        color: AppTheme.current.onPrimary
                        font.pixelSize: 12
                    }
                }
                ToolButton {
                    objectName: "clearCartButton"
                    visible: lines.count > 0
                    contentItem: AppIcon { name: "delete_sweep"; size: 20; color: AppTheme.current.accentRed }
                    ToolTip.visible: hovered
                    ToolTip.text: Tr.t("clear_cart")
                    // The same question as the clear key's.
                    onClicked: cart.sale.askToClearCart()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                spacing: 4
                // A heading too long for its column wraps onto a second line rather than losing
                // its end.
                component Heading: Label {
                    Layout.fillWidth: true
                    // Room for three lines in every heading, so a long one wraps instead of being cut
                    // in the narrow columns.
                    Layout.preferredHeight: Math.ceil(font.pixelSize * 4.2)
                    font.bold: true
                    font.pixelSize: 13
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
                Heading { Layout.preferredWidth: 16; text: Tr.t("product"); horizontalAlignment: Text.AlignLeft }
                Heading { Layout.preferredWidth: 10; text: Tr.t("quantity") }
                Heading { Layout.preferredWidth: 8; text: "إجمالي الخصم" }
                Heading { Layout.preferredWidth: 9; text: "السعر شامل الضريبة" }
                Heading { Layout.preferredWidth: 7; text: Tr.t("total") }
                Item { Layout.preferredWidth: 44 }
            }

            ListView {
                id: lines
                objectName: "cartLines"
                Layout.fillWidth: true
                Layout.fillHeight: !cart.compact
                Layout.preferredHeight: cart.compact ? Math.max(contentHeight, count === 0 ? 110 : 0) : -1
                interactive: !cart.compact
                clip: true
                model: cart.sale.cart.cartLines
                MouseArea {
                    anchors.fill: parent
                    z: -1
                    onClicked: cart.clearSelectionRequested()
                }
                delegate: Item {
                    id: row
                    required property int index
                    required property string name
                    required property real quantity
                    required property real lineDiscountAmount
                    required property real unitPriceIncTax
                    required property real lineTotalIncTax
                    required property string modifiersText
                    required property string englishName
                    readonly property bool selected: cart.sale.cart.selectedLineIndex === index
                    width: ListView.view.width
                    implicitHeight: rowLayout.implicitHeight + 8
                    Rectangle { anchors.fill: parent; color: AppTheme.current.cardColor }
                    Rectangle { anchors.fill: parent; visible: row.selected; color: AppTheme.current.accentBlue; opacity: 0.08 }
                    Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: AppTheme.current.dividerColor }
                    Rectangle { anchors.right: parent.right; width: 3; height: parent.height; color: AppTheme.current.accentBlue; visible: row.selected }

                    function select() {
                        cart.sale.selectCartItem(index)
                        cart.sale.inlineEditing = false
                        cart.restoreFocus()
                    }
                    MouseArea { anchors.fill: parent; onClicked: row.select() }

                    RowLayout {
                        id: rowLayout
                        anchors.fill: parent
                        anchors.leftMargin: 8
                        anchors.rightMargin: 8
                        spacing: 4
                        ColumnLayout {
                            Layout.preferredWidth: 16
                            Layout.fillWidth: true
                            spacing: 2
                            Label {
                                Layout.fillWidth: true
                                text: row.name
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                font.bold: row.selected
                                color: row.selected ? AppTheme.current.accentBlue : AppTheme.current.bodyTextColor
                            }
                            Label {
                                objectName: "englishName"
                                Layout.fillWidth: true
                                visible: row.englishName.length > 0
                                text: row.englishName
                                elide: Text.ElideRight
                                font.pixelSize: 11
                                color: AppTheme.current.hintColor
                            }
                            Label {
                                Layout.fillWidth: true
                                visible: row.modifiersText.length > 0
                                text: row.modifiersText
                                elide: Text.ElideRight
                                font.pixelSize: 11
                                color: AppTheme.current.accentText
                                MouseArea { anchors.fill: parent; onClicked: { cart.sale.selectCartItem(row.index); cart.sale.cart.editModifiersOf(row.index) } }
                            }
                        }
                        RowLayout {
                            Layout.preferredWidth: 10
                            Layout.fillWidth: true
                            spacing: 0
                            ToolButton {
                                objectName: "plusButton"
                                implicitWidth: 28
                                contentItem: AppIcon { name: "add"; size: 18; color: AppTheme.current.accentGreen }
                                onClicked: { row.select(); cart.sale.cart.updateProductQuantity(row.index, row.quantity + 1); cart.restoreFocus() }
                            }
                            PosCartInlineField {
                                objectName: "quantityField"
                                Layout.preferredWidth: 58
                                sale: cart.sale
                                lineIndex: row.index
                                kind: PosSaleController.QuantityField
                                value: cart.sale.formatQuantity(row.quantity)
                                onEditingDone: cart.restoreFocus()
                            }
                            ToolButton {
                                objectName: "minusButton"
                                implicitWidth: 28
                                contentItem: AppIcon { name: "remove"; size: 18; color: AppTheme.current.accentRed }
                                onClicked: {
                                    row.select()
                                    const next = row.quantity - 1
                                    if (next > 0)
                                        cart.sale.cart.updateProductQuantity(row.index, next)
                                    else
                                        cart.sale.cart.removeProductFromCart(row.index)
                                    cart.restoreFocus()
                                }
                            }
                        }
                        PosCartInlineField {
                            objectName: "discountField"
                            Layout.preferredWidth: 8
                            Layout.fillWidth: true
                            Layout.maximumWidth: 64
                            sale: cart.sale
                            lineIndex: row.index
                            kind: PosSaleController.DiscountField
                            value: cart.sale.formatAmount(row.lineDiscountAmount)
                            onEditingDone: cart.restoreFocus()
                        }
                        PosCartInlineField {
                            objectName: "priceField"
                            Layout.preferredWidth: 9
                            Layout.fillWidth: true
                            Layout.maximumWidth: 80
                            sale: cart.sale
                            lineIndex: row.index
                            kind: PosSaleController.PriceField
                            value: cart.sale.formatAmount(row.unitPriceIncTax)
                            onEditingDone: cart.restoreFocus()
                        }
                        Label {
                            objectName: "rowTotal"
                            Layout.preferredWidth: 7
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            text: cart.sale.formatAmount(row.lineTotalIncTax)
                            font.pixelSize: 12
                            font.bold: row.selected
                            color: row.selected ? AppTheme.current.accentBlue : AppTheme.current.bodyTextColor
                        }
                        ToolButton {
                            objectName: "deleteLineButton"
                            Layout.preferredWidth: 44
                            contentItem: AppIcon { name: "close"; size: 18; color: AppTheme.current.accentRed }
                            onClicked: { row.select(); cart.sale.cart.removeProductFromCart(row.index); cart.restoreFocus() }
                        }
                    }
                }

                ColumnLayout {
                    anchors.centerIn: parent
                    visible: lines.count === 0
                    AppIcon { Layout.alignment: Qt.AlignHCenter; name: "remove_shopping_cart"; size: cart.compact ? 60 : 80; color: AppTheme.current.hintColor }
                    Label { Layout.alignment: Qt.AlignHCenter; text: Tr.t("cart_is_empty"); font.pixelSize: 16; color: AppTheme.current.hintColor }
                    Label { Layout.alignment: Qt.AlignHCenter; visible: !cart.compact; text: Tr.t("add_products_to_cart"); font.pixelSize: 14; color: AppTheme.current.hintColor }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: totals.implicitHeight + 16
                color: AppTheme.current.cardColor
                Rectangle { width: parent.width; height: 1; color: AppTheme.current.dividerColor }
                MouseArea { anchors.fill: parent; onClicked: cart.clearSelectionRequested() }
                ColumnLayout {
                    id: totals
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 4
                    component TotalRow: RowLayout {
                        id: totalRow
                        property string label
                        property string value
                        property color tone: AppTheme.current.bodyTextColor
                        property int size: 14
                        property bool bold: false
                        Layout.fillWidth: true
                        Label { Layout.fillWidth: true; text: totalRow.label; elide: Text.ElideRight; font.pixelSize: totalRow.size; font.bold: totalRow.bold; color: totalRow.tone }
                        Label { text: totalRow.value + " " + Tr.t("currency_symbol"); font.pixelSize: totalRow.size; font.bold: totalRow.bold; color: totalRow.tone }
                    }
                    // Read top down, every row without tax but the total: subtotal - discount + tax = total.
                    TotalRow { objectName: "cartSubtotal"; label: Tr.t("subtotal_exc_tax"); value: cart.sale.formatAmount(cart.sale.cart.subtotal) }
                    TotalRow { objectName: "cartDiscount"; label: Tr.t("discount"); value: NumberFormat.withSign("-", cart.sale.formatAmount(cart.sale.cart.discountBeforeTax)); tone: AppTheme.current.accentRed }
                    TotalRow { objectName: "cartTax"; label: Tr.t("total_tax"); value: cart.sale.formatAmount(cart.sale.cart.taxAmount); tone: AppTheme.current.accentBlue }
                    Rectangle { Layout.fillWidth: true; implicitHeight: 1; color: AppTheme.current.dividerColor }
                    TotalRow {
                        objectName: "finalTotal"
                        label: Tr.t("total_inc_tax"); value: cart.sale.formatAmount(cart.sale.cart.finalTotal)
                        tone: AppTheme.current.accentGreen; size: 16; bold: true
                    }
                }
            }
        }
    }
}
