pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A past sale's receipt drawn by the program: the shop, the sale's particulars, its lines,
// totals and payments, and a footer with the QR code; printed again from the app bar.
Page {
    id: page
    objectName: "PosReceiptView"
    required property PosReceiptViewState controller
    readonly property var receipt: controller.content
    background: Rectangle { color: AppTheme.current.inputFill }

    // The loads run once the screen has been built.
    Component.onCompleted: loadTimer.start()
    Timer {
        id: loadTimer
        interval: 0
        onTriggered: page.controller.load()
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "receiptBack"
                onClicked: Router.back()
            }
            Label {
                objectName: "title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("receipt")
                font.pixelSize: 20
                font.bold: true
            }
            IconButton {
                objectName: "printReceipt"
                iconName: "print"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("print")
                onClicked: page.controller.print()
            }
            IconButton {
                objectName: "shareReceipt"
                iconName: "share"
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("share")
                onClicked: page.controller.share()
            }
        }
    }

    component Separator: Label {
        required property real gap
        Layout.fillWidth: true
        Layout.topMargin: gap
        Layout.bottomMargin: gap
        horizontalAlignment: Text.AlignHCenter
        clip: true
        text: "----------------------------------------"
        color: AppTheme.current.hintColor
    }

    component InfoLine: RowLayout {
        id: info
        required property string label
        required property string value
        property bool valueIsKey: false
        Layout.fillWidth: true
        spacing: 8
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            text: Tr.t(info.label)
            color: AppTheme.current.hintColor
            font.pixelSize: 13
            font.weight: Font.DemiBold
        }
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            horizontalAlignment: Text.AlignRight
            elide: Text.ElideRight
            text: info.valueIsKey ? Tr.word(info.value) : info.value
            font.pixelSize: 13
        }
    }

    component TotalLine: RowLayout {
        id: total
        required property string label
        required property string amount
        property int size: 14
        property bool bold: false
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: Tr.t(total.label)
            font.pixelSize: total.size
            font.weight: total.bold ? Font.Bold : Font.DemiBold
        }
        Label {
            text: total.amount
            font.pixelSize: total.size
            font.weight: total.bold ? Font.Bold : Font.DemiBold
        }
    }

    // One row of the lines table: item (3 parts), quantity (1), price (2), total (2).
    component LineRow: RowLayout {
        id: lineRow
        property string item
        property string sku
        property string qty
        property string unit
        property string price
        property string total
        property bool bold: false
        property bool totalBold: false
        // An add-on sold with the line above: its name set in under the line's, in the hint colour.
        property bool addOn: false
        Layout.fillWidth: true
        spacing: 6
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 3
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Label {
                Layout.fillWidth: true
                Layout.leftMargin: lineRow.addOn ? 12 : 0
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.WordWrap
                text: lineRow.item
                color: lineRow.addOn ? AppTheme.current.hintColor : AppTheme.current.bodyTextColor
                font.pixelSize: 12
                font.bold: lineRow.bold
            }
            Label { visible: lineRow.sku !== ""; text: lineRow.sku; color: AppTheme.current.hintColor; font.pixelSize: 10 }
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignHCenter; text: lineRow.qty; font.pixelSize: 12; font.bold: lineRow.bold }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                visible: lineRow.unit !== ""
                text: lineRow.unit
                color: AppTheme.current.hintColor
                font.pixelSize: 9
            }
        }
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Layout.alignment: Qt.AlignTop
            horizontalAlignment: Text.AlignRight
            text: lineRow.price
            font.pixelSize: 12
            font.bold: lineRow.bold
        }
        Label {
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            Layout.alignment: Qt.AlignTop
            horizontalAlignment: Text.AlignRight
            text: lineRow.total
            font.pixelSize: 12
            font.bold: lineRow.bold || lineRow.totalBold
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status

        Label {
            objectName: "receiptNotFound"
            anchors.centerIn: parent
            visible: !page.controller.hasSale
            text: Tr.t("receipt_not_found")
        }

        ScrollView {
            id: scroller
            anchors.fill: parent
            visible: page.controller.hasSale
            contentWidth: availableWidth

            Item {
                width: scroller.availableWidth
                implicitHeight: card.implicitHeight + 48

                Rectangle {
                    id: card
                    objectName: "receiptCard"
                    width: Math.min(420, parent.width - 32)
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 24
                    implicitHeight: body.implicitHeight + 48
                    radius: 2
                    color: AppTheme.current.cardColor
                    border.color: AppTheme.current.dividerColor

                    ColumnLayout {
                        id: body
                        x: 24
                        y: 24
                        width: card.width - 48
                        spacing: 0

                        // Header.
                        Image {
                            objectName: "receiptLogo"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.bottomMargin: 12
                            visible: page.receipt.logoSource !== undefined && page.receipt.logoSource !== ""
                            source: page.receipt.logoSource ?? ""
                            sourceSize.height: page.receipt.logoIsLocal ? 80 : 60
                            Layout.preferredHeight: page.receipt.logoIsLocal ? 80 : 60
                            fillMode: Image.PreserveAspectFit
                            AppIcon {
                                anchors.centerIn: parent
                                visible: parent.status === Image.Error
                                name: page.receipt.logoIsLocal ? "broken_image" : "store"
                                size: 40
                                color: AppTheme.current.hintColor
                            }
                        }
                        Label {
                            objectName: "businessName"
                            Layout.fillWidth: true
                            Layout.bottomMargin: 6
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: page.receipt.businessName ?? ""
                            font.pixelSize: 22
                            font.bold: true
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            visible: text !== ""
                            text: page.receipt.locationName ?? ""
                            font.pixelSize: 14
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            visible: text !== ""
                            text: page.receipt.cityLine ?? ""
                            color: AppTheme.current.hintColor
                            font.pixelSize: 12
                        }
                        Label {
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            visible: (page.receipt.phone ?? "") !== ""
                            text: Tr.t("phone") + ": " + (page.receipt.phone ?? "")
                            color: AppTheme.current.hintColor
                            font.pixelSize: 12
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            horizontalAlignment: Text.AlignHCenter
                            visible: (page.receipt.taxNumber ?? "") !== ""
                            text: Tr.t("tax_number") + ": " + (page.receipt.taxNumber ?? "")
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }

                        // Particulars.
                        Separator { gap: 16 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 6
                            Repeater {
                                model: page.receipt.particulars ?? []
                                delegate: InfoLine {
                                    required property var modelData
                                    label: modelData.label
                                    value: modelData.value
                                    valueIsKey: modelData.valueIsKey
                                }
                            }
                            Label {
                                Layout.topMargin: 12
                                visible: (page.receipt.customer ?? []).length > 0
                                text: Tr.t("customer_info")
                                font.pixelSize: 13
                                font.bold: true
                            }
                            Repeater {
                                objectName: "customerRows"
                                model: page.receipt.customer ?? []
                                delegate: InfoLine {
                                    required property var modelData
                                    label: modelData.label
                                    value: modelData.value
                                }
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                Layout.topMargin: 8
                                Layout.bottomMargin: 8
                                implicitHeight: 1
                                visible: (page.receipt.notes ?? []).length > 0
                                color: AppTheme.current.dividerColor
                            }
                            Label {
                                visible: (page.receipt.notes ?? []).length > 0
                                text: Tr.t("notes")
                                font.pixelSize: 13
                                font.bold: true
                            }
                            Repeater {
                                model: page.receipt.notes ?? []
                                delegate: Label {
                                    required property string modelData
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    wrapMode: Text.WordWrap
                                    text: modelData
                                    color: AppTheme.current.hintColor
                                    font.pixelSize: 12
                                }
                            }
                        }

                        // Lines.
                        Separator { gap: 16 }
                        ColumnLayout {
                            objectName: "receiptLines"
                            Layout.fillWidth: true
                            visible: (page.receipt.lines ?? []).length > 0
                            spacing: 10
                            LineRow {
                                Layout.bottomMargin: -2
                                bold: true
                                item: Tr.t("item")
                                qty: Tr.t("qty")
                                price: Tr.t("price")
                                total: Tr.t("total")
                            }
                            Repeater {
                                model: page.receipt.lines ?? []
                                delegate: ColumnLayout {
                                    id: soldLine
                                    required property var modelData
                                    Layout.fillWidth: true
                                    spacing: 4
                                    LineRow {
                                        item: soldLine.modelData.name
                                        sku: soldLine.modelData.sku !== undefined ? "SKU: " + soldLine.modelData.sku : ""
                                        qty: soldLine.modelData.qty
                                        unit: soldLine.modelData.unit
                                        price: soldLine.modelData.price
                                        total: soldLine.modelData.total
                                        totalBold: true
                                    }
                                    Repeater {
                                        model: soldLine.modelData.addOns ?? []
                                        delegate: LineRow {
                                            required property var modelData
                                            objectName: "receiptAddOn"
                                            addOn: true
                                            item: modelData.name
                                            qty: modelData.qty
                                            price: modelData.price
                                            total: modelData.total
                                        }
                                    }
                                }
                            }
                        }

                        // Totals.
                        Separator { gap: 8 }
                        TotalLine { label: "sub_total"; amount: page.receipt.subTotal ?? "" }
                        TotalLine {
                            visible: page.receipt.discount !== undefined
                            label: "discount"
                            amount: page.receipt.discount ?? ""
                        }
                        TotalLine {
                            visible: page.receipt.tax !== undefined
                            label: "tax"
                            amount: page.receipt.tax ?? ""
                        }
                        TotalLine {
                            objectName: "shippingLine"
                            visible: page.receipt.shipping !== undefined
                            label: "shipping"
                            amount: page.receipt.shipping ?? ""
                        }
                        Rectangle {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            implicitHeight: grand.implicitHeight + 16
                            radius: 4
                            color: AppTheme.current.inputFill
                            border.color: AppTheme.current.dividerColor
                            TotalLine {
                                id: grand
                                objectName: "grandTotal"
                                x: 8
                                y: 8
                                width: parent.width - 16
                                label: "total_amount"
                                amount: page.receipt.total ?? ""
                                size: 18
                                bold: true
                            }
                        }
                        Label {
                            Layout.fillWidth: true
                            Layout.topMargin: 8
                            horizontalAlignment: Text.AlignHCenter
                            objectName: "countsLine"
                            text: Tr.t("items_count") + ": " + (page.receipt.itemsCount ?? 0) + "  |  " + Tr.t("total_qty") + ": " + (page.receipt.totalQty ?? "0")
                            font.pixelSize: 11
                        }

                        // Payments.
                        Separator {
                            gap: 12
                            visible: (page.receipt.payments ?? []).length > 0
                        }
                        Label {
                            visible: (page.receipt.payments ?? []).length > 0
                            Layout.bottomMargin: 8
                            text: Tr.t("payments")
                            font.pixelSize: 14
                            font.bold: true
                        }
                        Repeater {
                            model: page.receipt.payments ?? []
                            delegate: RowLayout {
                                id: payment
                                required property var modelData
                                Layout.fillWidth: true
                                Layout.bottomMargin: 6
                                Label {
                                    Layout.fillWidth: true
                                    text: Tr.t(payment.modelData.label) + payment.modelData.suffix
                                    color: payment.modelData.isReturn ? AppTheme.current.error : AppTheme.current.bodyTextColor
                                    font.pixelSize: 13
                                }
                                Label {
                                    text: payment.modelData.amount
                                    color: payment.modelData.isReturn ? AppTheme.current.error : AppTheme.current.bodyTextColor
                                    font.pixelSize: 13
                                    font.bold: true
                                }
                            }
                        }

                        // Footer.
                        Separator { gap: 16 }
                        Label {
                            objectName: "footerText"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            text: (page.receipt.footerText ?? "") !== "" ? page.receipt.footerText : Tr.t("thank_you_for_shopping")
                            font.pixelSize: 14
                            font.bold: true
                        }
                        Image {
                            objectName: "receiptQr"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 12
                            visible: page.receipt.showQr === true
                            source: page.receipt.qrSource ?? ""
                            sourceSize.width: 150
                            sourceSize.height: 150
                            Layout.preferredWidth: 150
                            Layout.preferredHeight: 150
                            cache: false
                        }
                        Label {
                            Layout.alignment: Qt.AlignHCenter
                            visible: page.receipt.showQr === true && (page.receipt.qrCaption ?? "") !== ""
                            text: page.receipt.qrCaption ?? ""
                            color: AppTheme.current.hintColor
                            font.pixelSize: 10
                        }
                        AppIcon {
                            objectName: "qrPlaceholder"
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 12
                            visible: page.receipt.showQr === false
                            name: "qr_code"
                            size: 64
                        }
                        Label {
                            Layout.alignment: Qt.AlignHCenter
                            Layout.topMargin: 12
                            text: "Powered by Zentrovale"
                            color: AppTheme.current.hintColor
                            font.pixelSize: 11
                        }
                    }
                }
            }
        }
    }
}
