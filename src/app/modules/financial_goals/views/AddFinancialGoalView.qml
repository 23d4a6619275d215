pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The form of a new savings goal: name, target, start and end dates (picked on wheels),
// monthly income, deduction percent and the expected monthly saving, and the save button.
Page {
    id: page
    objectName: "AddFinancialGoalView"
    required property AddFinancialGoalViewState controller

    background: HomeBackground { }

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            title: "إنشاء هدف جديد"
        }
    }

    // A save in doubt and what became of the last one, below the scrolled form.
    footer: ChangeDoubtNotice {
        notice: page.controller.changeNotice
    }

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: form.implicitHeight + 32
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
            id: form
            width: Math.min(scroller.width - 32, 640)
            x: (scroller.width - width) / 2
            y: 16
            spacing: 8

            GoalFormField {
                objectName: "goalNameField"
                label: "اسم الهدف"
                hint: "مثلاً: شراء سيارة جديدة"
                icon: "flag"
                field: page.controller.goalName
            }
            GoalFormField {
                objectName: "targetAmountField"
                label: "المبلغ المستهدف"
                hint: "0.00"
                icon: "payments"
                numeric: true
                field: page.controller.targetAmount
            }
            GoalFormField {
                objectName: "startDateField"
                label: "تاريخ البداية"
                hint: "YYYY-MM-DD"
                icon: "event"
                picked: true
                field: page.controller.startDate
                onPickRequested: page.controller.pickDate(page.controller.startDate)
            }
            GoalFormField {
                objectName: "endDateField"
                label: "تاريخ النهاية"
                hint: "YYYY-MM-DD"
                icon: "event_available"
                picked: true
                field: page.controller.endDate
                onPickRequested: page.controller.pickDate(page.controller.endDate)
            }
            GoalFormField {
                objectName: "incomeAmountField"
                label: "الدخل الشهري"
                hint: "  الدخل الشهري"
                icon: "account_balance_wallet"
                numeric: true
                field: page.controller.incomeAmount
            }
            GoalFormField {
                objectName: "deductionPercentField"
                label: "نسبة الاقتطاع (%)"
                hint: "نسبة الاقتطاع (%)"
                icon: "percent"
                numeric: true
                field: page.controller.deductionPercent
            }
            GoalFormField {
                objectName: "monthlySavingField"
                label: "الادخار الشهري (اختياري)"
                hint: "الوصول الشهري المتوقع"
                icon: "savings"
                numeric: true
                field: page.controller.monthlySaving
            }

            AppButton {
                objectName: "saveGoalButton"
                Layout.fillWidth: true
                Layout.topMargin: 16
                kind: AppButton.Success
                text: "حفظ الهدف"
                iconName: "check"
                busy: page.controller.isLoading
                onClicked: page.controller.save()
            }
        }
    }
}
