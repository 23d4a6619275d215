import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// Additional notes: the label row, then an outlined text area three lines high.
ColumnLayout {
    id: notes
    property alias text: area.text
    signal edited(string text)

    spacing: 8

    RowLayout {
        spacing: 8
        AppIcon { name: "notes"; size: 20; color: AppTheme.current.primaryColor }
        Label { Layout.fillWidth: true; text: Tr.t("Additional Notes"); font.weight: Font.DemiBold }
    }
    MultiLineArea {
        id: area
        objectName: "notesArea"
        // The text keeps clear of the box's sides.
        leftPadding: 12
        rightPadding: 12
        Layout.fillWidth: true
        Layout.preferredHeight: font.pixelSize * 4.5 + topPadding + bottomPadding
        placeholderText: Tr.t("Add any notes regarding the transaction (optional)")
        wrapMode: TextEdit.Wrap
        color: AppTheme.current.bodyTextColor
        background: Rectangle {
            radius: 12
            color: "transparent"
            border.width: area.activeFocus ? 2 : 1
            border.color: area.activeFocus ? AppTheme.current.primaryColor : AppTheme.current.dividerColor
        }
        onTextChanged: if (activeFocus) notes.edited(text)
    }
}
