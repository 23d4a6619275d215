import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The date converter: the direction, the typed date "year/month/day", the convert button and
// the converted date. Its texts are Arabic whatever the interface language, so its body reads
// right to left in both languages.
Page {
    id: view
    objectName: "DateConverterView"
    required property DateConverterController controller
    signal back()
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "dateConverterBack"
                onClicked: view.back()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: "تحويل التواريخ"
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

            ColumnLayout {
                id: column
                LayoutMirroring.enabled: true
                LayoutMirroring.childrenInherit: true
                width: Math.min(scroller.width - 32, 560)
                x: (scroller.width - width) / 2
                y: 16
                spacing: 12

                StyledCard {
                    Layout.fillWidth: true
                    spacing: 14

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        ChoiceTile {
                            objectName: "gregorianToHijri"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            iconName: "calendar_today"
                            text: "ميلادي"
                            subtitle: "هجري"
                            subtitleIcon: "arrow_back"
                            selected: view.controller.isGregorianToHijri
                            onClicked: view.controller.setConversionDirection(true)
                        }
                        ChoiceTile {
                            objectName: "hijriToGregorian"
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                            iconName: "mosque"
                            text: "هجري"
                            subtitle: "ميلادي"
                            subtitleIcon: "arrow_back"
                            selected: !view.controller.isGregorianToHijri
                            onClicked: view.controller.setConversionDirection(false)
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AppIcon {
                            // The body reads right to left: forward points left.
                            name: view.controller.isGregorianToHijri ? "arrow_back" : "arrow_forward"
                            color: AppTheme.current.primaryColor
                        }
                        Label {
                            id: directionText
                            Layout.fillWidth: true
                            text: view.controller.isGregorianToHijri ? "تحويل من الميلادي إلى الهجري"
                                                                      : "تحويل من الهجري إلى الميلادي"
                            font.bold: true
                            Behavior on text {
                                SequentialAnimation {
                                    NumberAnimation { target: directionText; property: "opacity"; to: 0; duration: 150 }
                                    PropertyAction {}
                                    NumberAnimation { target: directionText; property: "opacity"; to: 1; duration: 150 }
                                }
                            }
                        }
                    }

                    Label {
                        text: "أدخل التاريخ بالتنسيق المناسب"
                        color: AppTheme.current.hintColor
                    }

                    AppTextField {
                        id: input
                        objectName: "dateInput"
                        Layout.fillWidth: true
                        leadingIcon: "edit_calendar"
                        horizontalAlignment: TextInput.AlignHCenter
                        inputMethodHints: Qt.ImhPreferNumbers
                        placeholderText: view.controller.isGregorianToHijri ? "مثال: 2024/01/29" : "مثال: 1445/07/17"
                        text: view.controller.inputText
                        onTextEdited: view.controller.inputText = text
                        onAccepted: convertButton.clicked()
                    }
                    Label {
                        objectName: "dateError"
                        Layout.fillWidth: true
                        visible: view.controller.errorText !== ""
                        text: view.controller.errorText
                        color: AppTheme.current.error
                        wrapMode: Text.Wrap
                    }

                    AppButton {
                        id: convertButton
                        objectName: "convertButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 50
                        iconName: "swap_horiz"
                        text: "تحويل التاريخ"
                        onClicked: {
                            view.controller.convert()
                            input.focus = false
                        }
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: resultColumn.implicitHeight + 24
                        radius: 12
                        color: AppTheme.current.inputFill
                        ColumnLayout {
                            id: resultColumn
                            anchors.centerIn: parent
                            width: parent.width - 24
                            spacing: 4
                            Label {
                                Layout.alignment: Qt.AlignHCenter
                                visible: view.controller.outputText !== ""
                                text: "التاريخ المحول"
                                color: AppTheme.current.hintColor
                            }
                            Label {
                                objectName: "dateOutput"
                                Layout.alignment: Qt.AlignHCenter
                                text: view.controller.outputText !== "" ? view.controller.outputText : "النتيجة ستظهر هنا"
                                font.pixelSize: view.controller.outputText !== "" ? 28 : 13
                                font.bold: view.controller.outputText !== ""
                                color: view.controller.outputText !== "" ? AppTheme.current.primaryColor
                                                                          : AppTheme.current.hintColor
                            }
                        }
                    }

                    RowLayout {
                        Layout.fillWidth: true
                        visible: view.controller.outputText !== ""
                        spacing: 8
                        AppIcon {
                            name: "info"
                            size: 18
                            color: AppTheme.current.hintColor
                        }
                        Label {
                            Layout.fillWidth: true
                            text: "قد يختلف التاريخ يوماً واحداً حسب رؤية الهلال"
                            font.pixelSize: 12
                            color: AppTheme.current.hintColor
                            wrapMode: Text.Wrap
                        }
                    }
                }

                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: "يتم التحويل وفقاً للحسابات الفلكية"
                    font.pixelSize: 12
                    color: AppTheme.current.hintColor
                }
            }
        }
    }
}
