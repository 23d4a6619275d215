pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The age and date calculator: which calendar the boxes show, whether the first day counts,
// the from-date and the to-date, and the result button that opens the result dialog. The
// calendar button in the title bar opens the date converter over the page.
Item {
    id: root
    objectName: "AgeTimeCalcView"
    required property AgeTimeCalcController controller
    function openConverter() {
        controller.openDateConverter()
        converter.setSource(Qt.resolvedUrl("DateConverterView.qml"), {controller: controller.dateConverter})
    }
    function closeConverter() {
        converter.source = ""
        controller.closeDateConverter()
    }

    Page {
        id: page
        anchors.fill: parent
        background: Rectangle { color: AppTheme.current.pageBackground }

        header: AppToolBar {
            RowLayout {
                anchors.fill: parent
                BackButton {
                    objectName: "ageTimeCalcBack"
                    onClicked: Router.back()
                }
                Label {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: Tr.t("age_time_calc")
                    font.pixelSize: 20
                    font.bold: true
                }
                IconButton {
                    objectName: "openDateConverter"
                    iconName: "calendar_month"
                    ToolTip.visible: hovered
                    ToolTip.text: "تحويل التاريخ"
                    onClicked: {
                        root.controller.openDateConverter()
                        root.openConverter()
                    }
                }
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
                    spacing: 12

                    StyledCard {
                        Layout.fillWidth: true
                        Label {
                            text: Tr.t("date_type")
                            font.bold: true
                            font.pixelSize: 17
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 12
                            ChoiceTile {
                                objectName: "gregorianChoice"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                text: Tr.t("gregorian")
                                selected: root.controller.isGregorian
                                onClicked: root.controller.isGregorian = true
                            }
                            ChoiceTile {
                                objectName: "hijriChoice"
                                Layout.fillWidth: true
                                Layout.preferredWidth: 1
                                text: Tr.t("hijri")
                                selected: !root.controller.isGregorian
                                onClicked: root.controller.isGregorian = false
                            }
                        }
                    }

                    StyledCard {
                        Layout.fillWidth: true
                        CustomSwitchTile {
                            objectName: "includeFirstDay"
                            Layout.margins: 0
                            title: Tr.t("include_first_day")
                            checked: root.controller.includeFirstDay
                            onToggled: value => root.controller.includeFirstDay = value
                        }
                    }

                    DateSection {
                        objectName: "fromDate"
                        Layout.fillWidth: true
                        controller: root.controller
                        which: "from"
                        title: Tr.t("from_date")
                    }

                    DateSection {
                        objectName: "toDate"
                        Layout.fillWidth: true
                        controller: root.controller
                        which: "to"
                        title: Tr.t("to_date")
                    }

                    AppButton {
                        objectName: "resultButton"
                        Layout.fillWidth: true
                        Layout.preferredHeight: 52
                        text: Tr.t("result")
                        onClicked: {
                            root.controller.calculate()
                            result.open()
                        }
                    }
                }
            }
        }

        ResultDialog {
            id: result
            objectName: "resultDialog"
            parent: Overlay.overlay
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 420)
            controller: root.controller
        }
    }

    // The date converter, over the whole page; going back releases its controller.
    Loader {
        id: converter
        anchors.fill: parent
        onLoaded: (item as DateConverterView).back.connect(root.closeConverter)
    }
}
