pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One catalogue product in full: its picture, name and price, its stock, an information card
// and the button that puts it into the open cart and closes the screen.
Page {
    id: page
    objectName: "PosProductDetailsView"
    required property PosProductDetailsController controller
    readonly property color stockColor: controller.stockMark === "error" ? AppTheme.current.error
                                      : controller.stockMark === "check" ? AppTheme.current.success : AppTheme.current.caution
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "detailsBack"
                onClicked: Router.back()
            }
            Label {
                objectName: "title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("product_details")
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "appBarAddToCart"
                visible: page.controller.hasProduct
                enabled: !page.controller.adding
                iconName: "add_shopping_cart"
                iconColor: AppTheme.current.primary
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("add_to_cart")
                onClicked: page.controller.addToCart()
            }
            Item {
                visible: !page.controller.hasProduct
                implicitWidth: 48
            }
        }
    }

    Label {
        objectName: "productNotFound"
        anchors.centerIn: parent
        visible: !page.controller.hasProduct
        text: Tr.t("product_not_found")
        color: AppTheme.current.hintColor
        font.pixelSize: 16
    }

    ScrollView {
        id: scroller
        anchors.fill: parent
        visible: page.controller.hasProduct
        contentWidth: availableWidth

        ColumnLayout {
            width: scroller.availableWidth
            spacing: 16

            Rectangle {
                Layout.fillWidth: true
                Layout.topMargin: 16
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.preferredHeight: 300
                radius: 16
                clip: true
                color: AppTheme.current.inputFill
                Image {
                    id: picture
                    anchors.fill: parent
                    source: page.controller.imageUrl
                    asynchronous: true
                    fillMode: Image.PreserveAspectCrop
                    sourceSize.width: Math.ceil(width)
                    sourceSize.height: 300
                    visible: status === Image.Ready
                }
                AppIcon {
                    anchors.centerIn: parent
                    visible: picture.status !== Image.Ready
                    name: "inventory_2"
                    size: 96
                    color: AppTheme.current.hintColor
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                spacing: 6
                Label {
                    objectName: "productName"
                    Layout.fillWidth: true
                    text: page.controller.name
                    wrapMode: Text.Wrap
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: 24
                    font.bold: true
                    color: AppTheme.current.bodyTextColor
                }
                RowLayout {
                    spacing: 12
                    Label {
                        objectName: "price"
                        text: page.controller.priceText + " " + Tr.t("currency_symbol")
                        font.pixelSize: 20
                        font.bold: true
                        color: AppTheme.current.primary
                    }
                    Rectangle {
                        objectName: "outOfStockBadge"
                        visible: page.controller.outOfStock
                        radius: 8
                        color: AppTheme.current.error
                        implicitWidth: badgeText.implicitWidth + 16
                        implicitHeight: badgeText.implicitHeight + 6
                        Label {
                            id: badgeText
                            anchors.centerIn: parent
                            text: Tr.t("out_of_stock")
                            color: AppTheme.current.onError
                            font.bold: true
                        }
                    }
                }
                Label {
                    objectName: "skuLine"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    visible: page.controller.hasSku
                    text: "SKU: " + page.controller.sku
                    color: AppTheme.current.hintColor
                }
                Label {
                    objectName: "barcodeLine"
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignLeft
                    visible: page.controller.hasBarcode
                    text: "Barcode: " + page.controller.barcode
                    color: AppTheme.current.hintColor
                }
            }

            Rectangle {
                objectName: "stockCard"
                visible: page.controller.showStock
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                implicitHeight: stockRow.implicitHeight + 24
                radius: 12
                color: AppTheme.current.cardColor
                border.width: 2
                border.color: page.stockColor
                RowLayout {
                    id: stockRow
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 10
                    AppIcon {
                        name: page.controller.stockMark === "error" ? "error" : page.controller.stockMark === "check" ? "check_circle" : "warning"
                        size: 28
                        color: page.stockColor
                    }
                    Label {
                        Layout.fillWidth: true
                        text: Tr.t("stock_quantity")
                        horizontalAlignment: Text.AlignLeft
                        font.pixelSize: 16
                        color: AppTheme.current.bodyTextColor
                    }
                    Label {
                        objectName: "stockValue"
                        text: page.controller.stockText
                        font.pixelSize: 24
                        font.bold: true
                        color: page.stockColor
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                implicitHeight: info.implicitHeight + 24
                radius: 12
                color: AppTheme.current.cardColor
                border.color: AppTheme.current.dividerColor
                ColumnLayout {
                    id: info
                    anchors.fill: parent
                    anchors.margins: 12
                    spacing: 8
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: Tr.t("product_info")
                        font.pixelSize: 17
                        font.bold: true
                        color: AppTheme.current.bodyTextColor
                    }
                    Repeater {
                        model: page.controller.infoRows
                        delegate: RowLayout {
                            id: infoRow
                            required property var modelData
                            required property int index
                            objectName: "infoRow" + index
                            Layout.fillWidth: true
                            Label {
                                Layout.fillWidth: true
                                text: Tr.t(infoRow.modelData.label)
                                horizontalAlignment: Text.AlignLeft
                                color: AppTheme.current.hintColor
                            }
                            Label {
                                objectName: "value"
                                text: (infoRow.modelData.valueIsKey ? Tr.t(infoRow.modelData.value) : infoRow.modelData.value)
                                      + (infoRow.modelData.currency ? " " + Tr.t("currency_symbol") : "")
                                font.bold: true
                                color: AppTheme.current.bodyTextColor
                            }
                        }
                    }
                }
            }

            PrimaryButton {
                objectName: "addToCartButton"
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 16
                Layout.preferredHeight: 52
                enabled: !page.controller.outOfStock && !page.controller.adding
                onClicked: page.controller.addToCart()
                contentItem: RowLayout {
                    spacing: 8
                    Item { Layout.fillWidth: true }
                    AppIcon {
                        name: "shopping_cart"
                        size: 22
                        color: AppTheme.current.onPrimary
                    }
                    Label {
                        text: Tr.t("add_to_cart")
                        font.pixelSize: 16
                        font.bold: true
                        color: AppTheme.current.onPrimary
                    }
                    Item { Layout.fillWidth: true }
                }
            }
        }
    }
}
