pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A labelled picker that opens a bottom sheet (at most 500 high) with a search field over its
// choices; a choice emits picked with its row in `labels`.
ColumnLayout {
    id: picker
    property string label: ""
    property string searchLabel: ""
    property var labels: []
    property int currentIndex: -1
    signal picked(int index)
    readonly property string shownText: currentIndex >= 0 && currentIndex < labels.length ? labels[currentIndex] : label
    spacing: 4

    Label {
        text: picker.label
        color: AppTheme.current.hintColor
        font.pixelSize: 13
    }
    Button {
        objectName: "pickerButton"
        Layout.fillWidth: true
        flat: true
        contentItem: RowLayout {
            Label {
                Layout.fillWidth: true
                text: picker.shownText
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignLeft
                color: AppTheme.current.bodyTextColor
            }
            AppIcon { name: "arrow_drop_down"; size: 22 }
        }
        background: Rectangle {
            radius: 10
            color: AppTheme.current.inputFill
            border.color: AppTheme.current.dividerColor
        }
        onClicked: {
            search.text = ""
            sheet.open()
        }
    }

    AppDrawer {
        id: sheet
        objectName: "pickerSheet"
        edge: Qt.BottomEdge
        width: parent?.Window.window?.width ?? 400
        height: Math.min(500, (parent?.Window.window?.height ?? 600) * 0.8)
        background: Rectangle {
            color: AppTheme.current.cardColor
            radius: 16
        }
        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 8
            AppTextField {
                id: search
                objectName: "pickerSearch"
                // The keys typed as the sheet opens search its choices.
                focus: true
                Layout.fillWidth: true
                leadingIcon: "search"
                placeholderText: picker.searchLabel
            }
            ListView {
                id: choices
                objectName: "pickerChoices"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: TextFilterModel {
                    id: filtered
                    labels: picker.labels
                    filterText: search.text
                }
                delegate: ItemDelegate {
                    required property int index
                    required property string label
                    width: ListView.view.width
                    text: label
                    onClicked: {
                        picker.picked(filtered.sourceRow(index))
                        sheet.close()
                    }
                }
            }
        }
    }
}
