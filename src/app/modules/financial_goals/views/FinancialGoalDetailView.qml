pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// One savings goal: its name and deadline, how far it has come, the target, saved and
// remaining amounts, a deposit field (a banner once the target is reached) and the edit,
// pause and delete buttons.
Page {
    id: page
    objectName: "FinancialGoalDetailView"
    required property FinancialGoalDetailViewState controller

    background: HomeBackground { }

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            title: "تفاصيل الهدف"
        }
    }

    component StatBox: Rectangle {
        id: stat
        property string title: ""
        property string amount: ""
        property color accent: AppTheme.current.brandTealText
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        implicitHeight: statColumn.implicitHeight + 24
        radius: 16
        color: AppTheme.current.cardColor
        border.color: AppTheme.current.dividerColor
        ColumnLayout {
            id: statColumn
            anchors.centerIn: parent
            width: parent.width - 16
            spacing: 4
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: stat.title
                font.pixelSize: 12
                color: AppTheme.current.hintColor
            }
            Label {
                objectName: "amount"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: stat.amount
                font.pixelSize: 18
                font.bold: true
                color: stat.accent
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 11
            }
        }
    }

    component ActionTile: AppButton {
        id: tile
        property color tone: AppTheme.current.accentBlue
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        kind: AppButton.Custom
        customFill: tile.tone
        customForeground: AppTheme.current.onPrimary
        font.pixelSize: 15
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { }

        // A tap outside the fields takes the keyboard focus away.
        MouseArea {
            width: scroller.width
            height: Math.max(scroller.height, scroller.contentHeight)
            onClicked: page.forceActiveFocus()
        }

        ColumnLayout {
            id: column
            width: Math.min(scroller.width - 32, 640)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 16

            // The goal as it was opened.
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: headerColumn.implicitHeight + 40
                radius: 20
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: AppTheme.current.brandTeal }
                    GradientStop { position: 1; color: AppTheme.current.brandIndigo }
                }
                ColumnLayout {
                    id: headerColumn
                    anchors.fill: parent
                    anchors.margins: 20
                    spacing: 10
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AppIcon { name: "flag"; size: 26; color: AppTheme.current.onBrand }
                        Label {
                            objectName: "detailGoalName"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft // the reading direction's start
                            text: page.controller.goalName
                            textFormat: Text.PlainText
                            font.pixelSize: 20
                            font.bold: true
                            color: AppTheme.current.onBrand
                            wrapMode: Text.Wrap
                        }
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 8
                        AppIcon { name: "calendar_today"; size: 18; color: AppTheme.current.onBrand }
                        Label {
                            text: "الموعد النهائي: "
                            color: AppTheme.current.onBrand
                        }
                        // A label of its own, so that a date keeps its order of digits in
                        // either reading direction.
                        Label {
                            objectName: "detailDeadline"
                            Layout.fillWidth: true
                            horizontalAlignment: Text.AlignLeft
                            text: page.controller.endDate !== "" ? page.controller.endDate : "غير محدد"
                            textFormat: Text.PlainText
                            color: AppTheme.current.onBrand
                            elide: Text.ElideRight
                        }
                    }
                }
            }

            StyledCard {
                Layout.fillWidth: true
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        horizontalAlignment: Text.AlignLeft
                        text: "نسبة الإنجاز"
                        font.bold: true
                    }
                    Label {
                        objectName: "detailProgress"
                        text: page.controller.progressText
                        font.pixelSize: 18
                        font.bold: true
                        color: page.controller.reached ? AppTheme.current.gainText : AppTheme.current.brandTealText
                    }
                }
                GoalProgressBar {
                    Layout.fillWidth: true
                    implicitHeight: 12
                    progress: page.controller.progress
                    fillColor: page.controller.reached ? AppTheme.current.gain : AppTheme.current.brandTeal
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                StatBox {
                    objectName: "detailTarget"
                    title: "المستهدف"
                    amount: page.controller.targetText
                    accent: AppTheme.current.brandIndigoText
                }
                StatBox {
                    objectName: "detailSaved"
                    title: "المدفوع"
                    amount: page.controller.savedText
                    accent: AppTheme.current.gainText
                }
                StatBox {
                    objectName: "detailRemaining"
                    title: "المتبقي"
                    amount: page.controller.remainingText
                    accent: AppTheme.current.accentOrangeText
                }
            }

            // The target reached: no more deposits.
            Rectangle {
                objectName: "goalReachedBanner"
                Layout.fillWidth: true
                visible: page.controller.reached
                implicitHeight: bannerRow.implicitHeight + 32
                radius: 16
                color: AppTheme.current.gain
                RowLayout {
                    id: bannerRow
                    anchors.centerIn: parent
                    spacing: 8
                    AppIcon { name: "celebration"; size: 26; color: AppTheme.current.onPrimary }
                    Label {
                        text: "تم تحقيق الهدف!"
                        font.pixelSize: 18
                        font.bold: true
                        color: AppTheme.current.onPrimary
                    }
                }
            }

            StyledCard {
                objectName: "depositCard"
                Layout.fillWidth: true
                visible: !page.controller.reached
                Label {
                    text: "إضافة مساهمة"
                    font.pixelSize: 16
                    font.bold: true
                }
                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    BoundTextField {
                        objectName: "depositField"
                        Layout.fillWidth: true
                        field: page.controller.depositAmount
                        placeholderText: "أدخل المبلغ..."
                        leadingIcon: "payments"
                        inputMethodHints: Qt.ImhFormattedNumbersOnly
                        onAccepted: page.controller.deposit()
                    }
                    RoundButton {
                        objectName: "depositButton"
                        implicitWidth: 52
                        implicitHeight: 52
                        onClicked: page.controller.deposit()
                        background: Rectangle {
                            radius: width / 2
                            color: AppTheme.current.brandTeal
                        }
                        contentItem: AppIcon {
                            name: "add"
                            size: 28
                            color: AppTheme.current.onPrimary
                            horizontalAlignment: Text.AlignHCenter
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }
            // A deposit in doubt, and what became of the last one, until the user acts (also once
            // the goal is reached and the deposit card gone).
            ChangeDoubtNotice {
                Layout.fillWidth: true
                notice: page.controller.changeNotice
            }

            Label {
                text: "إعدادات الهدف"
                font.pixelSize: 16
                font.bold: true
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 10
                ActionTile {
                    objectName: "editGoal"
                    text: "تعديل"
                    iconName: "edit"
                    tone: AppTheme.current.accentBlue
                    onClicked: page.controller.edit()
                }
                ActionTile {
                    objectName: "pauseGoal"
                    text: "إيقاف مؤقت"
                    iconName: "pause_circle"
                    tone: AppTheme.current.accentOrange
                    enabled: !page.controller.pauseClosed
                    onClicked: page.controller.pause()
                }
                ActionTile {
                    objectName: "deleteGoal"
                    text: "حذف"
                    iconName: "delete"
                    tone: AppTheme.current.accentRed
                    onClicked: page.controller.remove()
                }
            }
        }
    }
}
