pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The savings goals: one card per goal with its progress and status, a tap opening the goal.
// While the list loads a spinner, after a failed load the connection panel with a retry
// button, and with no goals an invitation to make the first one. The floating button opens
// the add form.
Page {
    id: page
    objectName: "FinancialGoalsView"
    required property FinancialGoalsController controller

    background: HomeBackground { }

    // Opened from the start notice's entry of a goal or a deposit in doubt: its form, holding it.
    Component.onCompleted: {
        const opened = Router.currentArguments()
        if (opened && opened.change)
            Qt.callLater(() => page.controller.openFormOf(opened.change))
    }

    header: AppToolBar {
        CustomHeaderWithIcons {
            anchors.fill: parent
            anchors.leftMargin: 4
            anchors.rightMargin: 4
            title: "الأهداف المالية"
        }
    }

    // A goal's change in doubt (also one an earlier run left), until it is settled.
    footer: ChangeDoubtNotice {
        notice: page.controller.changeNotice
        besideItsForm: false
    }

    // Loading.
    ColumnLayout {
        objectName: "goalsLoading"
        anchors.centerIn: parent
        visible: page.controller.isLoading
        spacing: 16
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "جاري تحميل أهدافك..."
            color: AppTheme.current.hintColor
        }
    }

    // The last load failed.
    ColumnLayout {
        objectName: "goalsError"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: !page.controller.isLoading && page.controller.hasError
        spacing: 12
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "wifi_off"
            size: 72
            color: AppTheme.current.hintColor
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "حدث خطأ في الاتصال"
            font.pixelSize: 18
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "يرجى التحقق من الإنترنت والمحاولة لاحقًا"
            color: AppTheme.current.hintColor
        }
        AppButton {
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: "إعادة المحاولة"
            iconName: "refresh"
            onClicked: page.controller.reload()
        }
    }

    // No goals yet.
    ColumnLayout {
        objectName: "goalsEmpty"
        anchors.centerIn: parent
        width: Math.min(parent.width - 48, 360)
        visible: !page.controller.isLoading && !page.controller.hasError && list.count === 0
        spacing: 12
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "savings"
            size: 80
            color: AppTheme.current.brandTeal
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: "لا توجد أهداف حالياً"
            font.pixelSize: 18
            font.bold: true
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "ابدأ رحلتك المالية الآن وقم بإنشاء أول هدف لك!"
            color: AppTheme.current.hintColor
        }
    }

    ListView {
        id: list
        objectName: "goalList"
        anchors.fill: parent
        anchors.margins: 16
        // The list ends above the new-goal button: no card ever lies under it.
        anchors.bottomMargin: FabClearance.of(addButton)
        visible: !page.controller.isLoading && !page.controller.hasError && count > 0
        spacing: 12
        clip: true
        model: page.controller.goals
        ScrollBar.vertical: ScrollBar { }

        delegate: GoalCard {
            required property int index
            width: ListView.view.width
            onClicked: page.controller.openGoal(index)
        }
    }

    AppButton {
        id: addButton
        objectName: "newGoalButton"
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        radius: 16
        text: "هدف جديد"
        iconName: "add"
        onClicked: page.controller.openAddGoal()
    }
}
