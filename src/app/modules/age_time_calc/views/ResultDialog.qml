import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The calculator's result: the number of days and the difference in the calendar the page shows.
AppDialog {
    id: dialog
    required property AgeTimeCalcController controller

    modal: true
    padding: 20
    contentItem: ColumnLayout {
        spacing: 12
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Tr.t("total_days")
            font.bold: true
            font.pixelSize: 18
        }
        Label {
            objectName: "totalDays"
            Layout.alignment: Qt.AlignHCenter
            text: dialog.controller.totalDaysText
            font.pixelSize: 40
            font.bold: true
            color: AppTheme.current.primaryColor
        }
        StyledCard {
            Layout.fillWidth: true
            Label {
                text: Tr.t("time_difference")
                font.bold: true
            }
            Label {
                objectName: "differenceLine"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: dialog.controller.isGregorian
                      ? Tr.t("in_gregorian") + " : " + dialog.controller.gregorianDifference
                      : Tr.t("in_hijri") + " : " + dialog.controller.hijriDifference
            }
        }
        AppButton {
            objectName: "closeResult"
            Layout.fillWidth: true
            text: Tr.t("close")
            onClicked: dialog.close()
        }
    }
}
