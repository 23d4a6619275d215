import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A labelled text field over a form field of the controller.
ColumnLayout {
    id: labeled
    property string label: ""
    property FormTextField field: null
    property bool numeric: false
    property string placeholder: ""
    property string leadingIcon: ""
    // Written left to right whatever the language (the English name).
    property bool leftToRight: false
    Layout.fillWidth: true
    spacing: 2
    Label {
        text: labeled.label
        font.pixelSize: 13
        color: AppTheme.current.hintColor
    }
    BoundTextField {
        id: input
        objectName: labeled.objectName + "Input"
        Layout.fillWidth: true
        field: labeled.field
        inputMethodHints: labeled.numeric ? Qt.ImhFormattedNumbersOnly : Qt.ImhNone
        filled: true
        radius: 10
        placeholderText: labeled.placeholder
        placeholderTextColor: AppTheme.current.hintColor
        leadingIcon: labeled.leadingIcon
        // The start of the reading direction (numbers too), or the left for `leftToRight`.
        LayoutMirroring.enabled: labeled.leftToRight ? false : Tr.rightToLeft
        horizontalAlignment: TextInput.AlignLeft
    }
    FieldError {
        objectName: labeled.objectName + "Error"
        Layout.fillWidth: true
        text: labeled.field && labeled.field.error !== "" ? Tr.t(labeled.field.error) : ""
    }
}
