import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A section's title with a "show all" text button at the end (showAllClicked).
RowLayout {
    id: section
    property string title: ""
    signal showAllClicked()

    Label { Layout.fillWidth: true; text: section.title; font.pixelSize: 20; font.bold: true; elide: Text.ElideRight }
    AppButton {
        objectName: "showAll"
        kind: AppButton.Text
        textColor: AppTheme.current.accentText
        text: Tr.t("showall")
        font.bold: true
        onClicked: section.showAllClicked()
    }
}
