pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The yearly budget: the year to show, the save button and the grid of monthly amounts per
// account.
Page {
    id: page
    objectName: "BudgetView"
    required property BudgetControllerImp controller

    background: HomeBackground { }

    function yearChoices(years: var): var {
        return years.map(year => ({ value: year, text: Tr.t("year") + " " + year }))
    }
    function indexOf(years: var, year: string): int { return years.indexOf(year) }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16

        CustomHeaderWithIcons {
            Layout.fillWidth: true
            title: Tr.t("annual_budget")
        }

        RowLayout {
            Layout.fillWidth: true
            ComboBox {
                id: yearBox
                objectName: "yearBox"
                Layout.preferredWidth: 180
                model: page.yearChoices(page.controller.years)
                textRole: "text"
                valueRole: "value"
                currentIndex: page.indexOf(page.controller.years, page.controller.selectedYear)
                onActivated: row => page.controller.onYearChanged(page.controller.years[row])
            }
            Item { Layout.fillWidth: true }
            AppButton {
                objectName: "saveBudgetButton"
                iconName: "save"
                text: Tr.t("save")
                enabled: page.controller.status !== StatusRequest.loading && !page.controller.saved
                onClicked: page.controller.saveBudget()
            }
        }
        // The row of the save button never moves for it: a budget save in doubt until settled.
        ChangeDoubtNotice {
            Layout.fillWidth: true
            notice: page.controller.changeNotice
        }

        HandlingDataView {
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.topMargin: 4
            status: page.controller.status

            BudgetGridView {
                anchors.fill: parent
                visible: page.controller.hasRows
                controller: page.controller
            }
            Label {
                objectName: "noDataForYear"
                anchors.centerIn: parent
                visible: !page.controller.hasRows
                text: Tr.t("no_data_for_year")
                color: AppTheme.current.hintColor
                font.pixelSize: 16
            }
        }
    }
}
