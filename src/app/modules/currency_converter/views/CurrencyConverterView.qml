import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The currency converter: the amount in the "from" currency, the two currency lists with the
// swap button between them, and the amount in the "to" currency. While the rates load, and
// after they fail, the status panel takes the body's place.
Page {
    id: page
    objectName: "CurrencyConverterView"
    required property CurrencyConverterController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "converterBack"
                onClicked: {
                    ShellActions.closeSnackbars()
                    Router.back()
                }
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t("currency_converter")
                font.pixelSize: 20
                font.bold: true
                elide: Text.ElideRight
            }
        }
    }

    // The field starts with the amount and starts again from it whenever the base changes.
    Connections {
        target: page.controller
        function onFromCurrencyChanged() { amountField.text = page.controller.amountText }
    }

    HomeBackground {
        anchors.fill: parent

        HandlingDataView {
            anchors.fill: parent
            status: page.controller.statusRequest
            message: page.controller.failureText === "" ? "" : Tr.t(page.controller.failureText)

            Flickable {
                id: scroller
                anchors.fill: parent
                contentWidth: width
                contentHeight: blocks.implicitHeight + 48
                clip: true
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar {}

                ColumnLayout {
                    id: blocks
                    width: Math.min(scroller.width - 48, 640)
                    x: (scroller.width - width) / 2
                    y: 24
                    spacing: 24

                    RiseIn {
                        Layout.fillWidth: true
                        Layout.preferredHeight: amountBlock.implicitHeight
                        distance: -40
                        ColumnLayout {
                            id: amountBlock
                            width: parent.width
                            spacing: 8
                            Label {
                                text: Tr.t("amount_to_convert")
                                font.bold: true
                                font.pixelSize: 16
                            }
                            AppTextField {
                                id: amountField
                                objectName: "amountField"
                                Layout.fillWidth: true
                                filled: true
                                radius: 16
                                placeholderText: "0.00"
                                inputMethodHints: Qt.ImhFormattedNumbersOnly
                                // From the start of the reading direction, digits included.
                                horizontalAlignment: TextInput.AlignLeft
                                font.pixelSize: 24
                                font.bold: true
                                // Room at the end for the currency symbol.
                                leftPadding: rightToLeft ? symbol.width + 28 : 16
                                rightPadding: rightToLeft ? 16 : symbol.width + 28
                                Component.onCompleted: text = page.controller.amountText
                                onTextEdited: page.controller.onAmountChanged(text)

                                Label {
                                    id: symbol
                                    objectName: "fromSymbol"
                                    anchors.right: parent.right
                                    anchors.rightMargin: 16
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: page.controller.getCurrencySymbol(page.controller.fromCurrency)
                                    color: AppTheme.current.hintColor
                                    font.pixelSize: 20
                                }
                            }
                            Label {
                                objectName: "amountError"
                                Layout.fillWidth: true
                                visible: page.controller.amountError !== ""
                                text: visible ? Tr.t(page.controller.amountError) : ""
                                color: AppTheme.current.accentRed
                            }
                        }
                    }

                    RiseIn {
                        Layout.fillWidth: true
                        Layout.preferredHeight: selectors.implicitHeight
                        delay: 150
                        distance: 40
                        RowLayout {
                            id: selectors
                            width: parent.width
                            spacing: 12
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                spacing: 6
                                Label { text: Tr.t("from"); font.bold: true }
                                CustomDropdownWithUnderline {
                                    objectName: "fromList"
                                    Layout.fillWidth: true
                                    choices: page.controller.currencies
                                    value: page.controller.fromCurrency
                                    onChosen: choice => page.controller.onFromCurrencyChanged(choice)
                                }
                            }
                            RoundButton {
                                objectName: "swapButton"
                                Layout.alignment: Qt.AlignBottom
                                Layout.preferredWidth: 56
                                Layout.preferredHeight: 56
                                // The primary colour under its own ink (the style's highlight is
                                // the accent, drawn for a white mark).
                                Material.background: AppTheme.current.primary
                                contentItem: AppIcon {
                                    name: "swap_horiz"
                                    size: 30
                                    color: AppTheme.current.onPrimary
                                }
                                onClicked: page.controller.swapCurrencies()
                            }
                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                spacing: 6
                                Label { text: Tr.t("to"); font.bold: true }
                                CustomDropdownWithUnderline {
                                    objectName: "toList"
                                    Layout.fillWidth: true
                                    choices: page.controller.currencies
                                    value: page.controller.toCurrency
                                    onChosen: choice => page.controller.onToCurrencyChanged(choice)
                                }
                            }
                        }
                    }

                    RiseIn {
                        Layout.fillWidth: true
                        Layout.preferredHeight: resultCard.implicitHeight
                        delay: 300
                        distance: 40
                        StyledCard {
                            id: resultCard
                            width: parent.width
                            spacing: 10
                            Label {
                                objectName: "resultTitle"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignLeft
                                text: Tr.t("converted_amount") + " (" + page.controller.toCurrency + ")"
                                color: AppTheme.current.hintColor
                                font.pixelSize: 16
                                wrapMode: Text.Wrap
                            }
                            // The symbol, then the amount, in the reading direction: one text
                            // would put an Arabic symbol after the digits in English.
                            RowLayout {
                                Layout.fillWidth: true
                                spacing: 8
                                Label {
                                    objectName: "resultSymbol"
                                    text: page.controller.getCurrencySymbol(page.controller.toCurrency)
                                    color: AppTheme.current.primaryColor
                                    font.pixelSize: 32
                                    font.bold: true
                                }
                                Label {
                                    objectName: "resultAmount"
                                    Layout.fillWidth: true
                                    horizontalAlignment: Text.AlignLeft
                                    text: page.controller.convertedAmountText
                                    color: AppTheme.current.primaryColor
                                    font.pixelSize: 32
                                    font.bold: true
                                    wrapMode: Text.WrapAnywhere
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
