import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The composer's bottom bar: "معاينة" (always usable) on a third of the width, and the save
// button on the rest, which shows a small ring and "جاري..." and takes no tap while `loading`.
Rectangle {
    id: bar
    property bool loading: false
    signal previewRequested()
    signal saveRequested()

    implicitHeight: actions.implicitHeight + 24
    color: AppTheme.current.cardColor
    border.color: AppTheme.current.dividerColor

    RowLayout {
        id: actions
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12
        AppButton {
            objectName: "previewButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 1
            kind: AppButton.Custom
            customFill: AppTheme.current.cardColor
            customForeground: AppTheme.current.primaryColor
            customBorder: AppTheme.current.primaryColor
            iconName: "visibility"
            text: "معاينة"
            onClicked: bar.previewRequested()
        }
        AppButton {
            objectName: "saveButton"
            Layout.fillWidth: true
            Layout.preferredWidth: 2
            iconName: "check"
            text: bar.loading ? "جاري..." : "حفظ و PDF"
            working: bar.loading
            enabled: !bar.loading
            onClicked: bar.saveRequested()
        }
    }
}
