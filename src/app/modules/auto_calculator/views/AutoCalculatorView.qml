pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The VAT calculator: the amount, the country and whether the amount includes the tax, then
// the total, the net amount and the tax, and the button that copies the details.
Page {
    id: page
    objectName: "AutoCalculatorView"
    required property AutoCalculatorController controller
    readonly property var countries: controller.countries
    background: Rectangle { color: AppTheme.current.pageBackground }

    // One label and value line of the detail box.
    component DetailRow: RowLayout {
        id: row
        property string label: ""
        property string value: ""
        Layout.fillWidth: true
        Label {
            Layout.fillWidth: true
            text: row.label
            horizontalAlignment: Text.AlignLeft
            color: AppTheme.current.hintColor
            elide: Text.ElideRight
        }
        Label {
            text: row.value
            font.bold: true
        }
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "autoCalculatorBack"
                onClicked: Router.back()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("fee_tax_calculator_title")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    HomeBackground {
        anchors.fill: parent

        Flickable {
            id: scroller
            anchors.fill: parent
            contentWidth: width
            contentHeight: column.implicitHeight + 32
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar {}

            ColumnLayout {
                id: column
                width: Math.min(scroller.width - 32, 640)
                x: (scroller.width - width) / 2
                y: 16
                spacing: 16

                StyledCard {
                    id: inputCard
                    Layout.fillWidth: true
                    opacity: 0
                    transform: Translate { id: inputShift; y: -40 }
                    Component.onCompleted: inputEntrance.start()
                    ParallelAnimation {
                        id: inputEntrance
                        NumberAnimation { target: inputCard; property: "opacity"; to: 1; duration: 800 }
                        NumberAnimation { target: inputShift; property: "y"; to: 0; duration: 800; easing.type: Easing.OutCubic }
                    }

                    Label {
                        text: Tr.t("Enter_Amount")
                        font.bold: true
                        font.pixelSize: 16
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        Label {
                            objectName: "amountCurrency"
                            text: page.controller.selectedCurrency + "  "
                            font.bold: true
                            color: AppTheme.current.primaryColor
                        }
                        AppTextField {
                            objectName: "amountField"
                            Layout.fillWidth: true
                            placeholderText: "0.00"
                            inputMethodHints: Qt.ImhFormattedNumbersOnly
                            onTextChanged: page.controller.setAmountText(text)
                        }
                    }
                    Label {
                        objectName: "amountError"
                        Layout.fillWidth: true
                        visible: page.controller.amountError !== ""
                        text: visible ? Tr.t(page.controller.amountError) : ""
                        color: AppTheme.current.accentRed
                    }

                    Label {
                        text: Tr.t("country")
                        font.bold: true
                        font.pixelSize: 16
                    }
                    ComboBox {
                        objectName: "countryList"
                        Layout.fillWidth: true
                        model: page.countries.map(country => Tr.t(country.label))
                        currentIndex: page.countries.findIndex(country => country.code === page.controller.selectedCountry)
                        onActivated: index => page.controller.onCountryChanged(page.countries[index].code)
                    }

                    Label {
                        text: Tr.t("Calculate_Tax")
                        font.bold: true
                        font.pixelSize: 16
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        ChoiceTile {
                            objectName: "excludeTax"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: Tr.t("Remove_Tax")
                            selected: !page.controller.isTaxIncluded
                            onClicked: page.controller.toggleTaxType(false)
                        }
                        ChoiceTile {
                            objectName: "includeTax"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            text: Tr.t("Add_Tax")
                            selected: page.controller.isTaxIncluded
                            onClicked: page.controller.toggleTaxType(true)
                        }
                    }
                }

                StyledCard {
                    id: resultCard
                    Layout.fillWidth: true
                    opacity: 0
                    transform: Translate { id: resultShift; y: 40 }
                    Component.onCompleted: resultEntrance.start()
                    ParallelAnimation {
                        id: resultEntrance
                        NumberAnimation { target: resultCard; property: "opacity"; to: 1; duration: 800 }
                        NumberAnimation { target: resultShift; property: "y"; to: 0; duration: 800; easing.type: Easing.OutCubic }
                    }

                    Label {
                        Layout.alignment: Qt.AlignHCenter
                        text: Tr.t("Totals")
                        font.bold: true
                        font.pixelSize: 16
                    }
                    Label {
                        objectName: "totalAmount"
                        Layout.alignment: Qt.AlignHCenter
                        text: page.controller.totalText + " " + page.controller.selectedCurrency
                        font.pixelSize: 34
                        font.bold: true
                        color: AppTheme.current.primaryColor
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: details.implicitHeight + 24
                        radius: 12
                        color: AppTheme.current.inputFill
                        ColumnLayout {
                            id: details
                            anchors.centerIn: parent
                            width: parent.width - 24
                            spacing: 8
                            DetailRow {
                                objectName: "netRow"
                                label: "المبلغ الأساسي (قبل الضريبة)"
                                value: page.controller.netText
                            }
                            Rectangle {
                                Layout.fillWidth: true
                                implicitHeight: 1
                                color: AppTheme.current.dividerColor
                            }
                            DetailRow {
                                objectName: "taxRow"
                                label: "مبلغ الضريبة (" + page.controller.taxPercent + "%)"
                                value: page.controller.taxText
                            }
                        }
                    }
                    AppButton {
                        objectName: "copyDetails"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        iconName: "content_copy"
                        text: Tr.t("copy_details")
                        onClicked: page.controller.copyResult()
                    }
                }
            }
        }
    }
}
