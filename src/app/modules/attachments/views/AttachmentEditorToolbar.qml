pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The composer editor's toolbar: each button formats the editor's selection through the
// document (the word at the caret, or the caret's lines, when nothing is selected).
Flow {
    id: toolbar
    required property DeltaDocument document
    required property TextArea editor

    padding: 6
    spacing: 2

    readonly property int from: editor.selectionStart
    readonly property int to: editor.selectionEnd

    component Tool: ToolButton {
        id: tool
        property string iconName: ""
        property string tip: ""
        focusPolicy: Qt.NoFocus
        implicitWidth: 38
        implicitHeight: 38
        contentItem: AppIcon {
            name: tool.iconName
            size: 22
        }
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
    }

    Tool { objectName: "toolUndo"; iconName: "undo"; tip: "تراجع"; onClicked: toolbar.document.undo() }
    Tool { objectName: "toolRedo"; iconName: "redo"; tip: "إعادة"; onClicked: toolbar.document.redo() }
    Tool {
        id: fontTool
        objectName: "toolFont"
        iconName: "font_download"
        tip: "الخط"
        onClicked: fontMenu.open()
        AppMenu {
            id: fontMenu
            objectName: "fontMenu"
            y: fontTool.height
            Repeater {
                model: [{ label: "افتراضي", value: "" }, { label: "Serif", value: "serif" }, { label: "Monospace", value: "monospace" }]
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.label
                    onTriggered: toolbar.document.setFont(modelData.value, toolbar.from, toolbar.to)
                }
            }
        }
    }
    Tool {
        id: sizeTool
        objectName: "toolSize"
        iconName: "format_size"
        tip: "حجم الخط"
        onClicked: sizeMenu.open()
        AppMenu {
            id: sizeMenu
            objectName: "sizeMenu"
            y: sizeTool.height
            Repeater {
                model: [{ label: "صغير", value: "small" }, { label: "كبير", value: "large" }, { label: "ضخم", value: "huge" },
                        { label: "مسح", value: "" }]
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.label
                    onTriggered: toolbar.document.setSize(modelData.value, toolbar.from, toolbar.to)
                }
            }
        }
    }
    Tool { objectName: "toolBold"; iconName: "format_bold"; tip: "عريض"; onClicked: toolbar.document.toggleInline("bold", toolbar.from, toolbar.to) }
    Tool { objectName: "toolItalic"; iconName: "format_italic"; tip: "مائل"; onClicked: toolbar.document.toggleInline("italic", toolbar.from, toolbar.to) }
    Tool { objectName: "toolUnderline"; iconName: "format_underlined"; tip: "تسطير"; onClicked: toolbar.document.toggleInline("underline", toolbar.from, toolbar.to) }
    Tool { objectName: "toolStrike"; iconName: "strikethrough_s"; tip: "يتوسطه خط"; onClicked: toolbar.document.toggleInline("strike", toolbar.from, toolbar.to) }
    Tool { objectName: "toolCode"; iconName: "code"; tip: "رمز"; onClicked: toolbar.document.toggleInline("code", toolbar.from, toolbar.to) }
    Tool { objectName: "toolSubscript"; iconName: "vertical_align_bottom"; tip: "منخفض"; onClicked: toolbar.document.toggleScript("sub", toolbar.from, toolbar.to) }
    Tool { objectName: "toolSuperscript"; iconName: "vertical_align_top"; tip: "مرتفع"; onClicked: toolbar.document.toggleScript("super", toolbar.from, toolbar.to) }
    Tool { objectName: "toolClear"; iconName: "format_clear"; tip: "مسح التنسيق"; onClicked: toolbar.document.clearFormat(toolbar.from, toolbar.to) }
    Tool { objectName: "toolAlignLeft"; iconName: "format_align_left"; tip: "يسار"; onClicked: toolbar.document.toggleAlign("left", toolbar.from, toolbar.to) }
    Tool { objectName: "toolAlignCenter"; iconName: "format_align_center"; tip: "وسط"; onClicked: toolbar.document.toggleAlign("center", toolbar.from, toolbar.to) }
    Tool { objectName: "toolAlignRight"; iconName: "format_align_right"; tip: "يمين"; onClicked: toolbar.document.toggleAlign("right", toolbar.from, toolbar.to) }
    Tool { objectName: "toolJustify"; iconName: "format_align_justify"; tip: "ضبط"; onClicked: toolbar.document.toggleAlign("justify", toolbar.from, toolbar.to) }
    Tool { objectName: "toolDirection"; iconName: "format_textdirection_r_to_l"; tip: "من اليمين لليسار"; onClicked: toolbar.document.toggleDirection(toolbar.from, toolbar.to) }
    Tool {
        id: headerTool
        objectName: "toolHeader"
        iconName: "title"
        tip: "نمط العنوان"
        onClicked: headerMenu.open()
        AppMenu {
            id: headerMenu
            objectName: "headerMenu"
            y: headerTool.height
            Repeater {
                model: [{ label: "عادي", value: 0 }, { label: "عنوان 1", value: 1 }, { label: "عنوان 2", value: 2 }, { label: "عنوان 3", value: 3 }]
                delegate: MenuItem {
                    required property var modelData
                    text: modelData.label
                    onTriggered: toolbar.document.setHeader(modelData.value, toolbar.from, toolbar.to)
                }
            }
        }
    }
    Tool { objectName: "toolOrdered"; iconName: "format_list_numbered"; tip: "قائمة مرقمة"; onClicked: toolbar.document.toggleList("ordered", toolbar.from, toolbar.to) }
    Tool { objectName: "toolBullet"; iconName: "format_list_bulleted"; tip: "قائمة نقطية"; onClicked: toolbar.document.toggleList("bullet", toolbar.from, toolbar.to) }
    Tool {
        id: searchTool
        objectName: "toolSearch"
        iconName: "search"
        tip: "بحث"
        onClicked: searchBox.open()
        AppPopup {
            id: searchBox
            objectName: "searchBox"
            y: searchTool.height
            padding: 8
            RowLayout {
                spacing: 4
                TextField {
                    id: searchField
                    objectName: "searchField"
                    Layout.preferredWidth: 200
                    placeholderText: "بحث"
                    onAccepted: toolbar.findNext(text)
                }
                ToolButton {
                    focusPolicy: Qt.NoFocus
                    contentItem: AppIcon { name: "search"; size: 22 }
                    onClicked: toolbar.findNext(searchField.text)
                }
            }
        }
    }

    // Selects the next place of the searched text in the editor.
    function findNext(text: string) {
        const at = toolbar.document.find(text, toolbar.editor.selectionEnd)
        if (at >= 0)
            toolbar.editor.select(at, at + text.length)
    }
}
