import QtQuick
import QtQuick.Controls
import Qalvorin

// A text field with an optional icon in front (`leadingIcon`, a Material icon name) and an
// optional icon button behind it (`trailingIcon`, which emits trailingClicked). Both sit on
// the reading direction's sides: right to left, the leading icon is on the right and the
// room kept for each icon follows it. `filled` gives the sign-in forms' look: the theme's
// input fill, corners of `radius`, no line, the label in the primary colour; otherwise the
// field is outlined.
TextField {
    id: field
    property string leadingIcon: ""
    property string trailingIcon: ""
    property bool filled: false
    property real radius: 12
    signal trailingClicked()

    // Mirrored by LayoutMirroring (inherited from the root window in Arabic).
    readonly property bool rightToLeft: LayoutMirroring.enabled
    readonly property real leadingRoom: leadingIcon !== "" ? 44 : 12
    readonly property real trailingRoom: trailingIcon !== "" ? 48 : 12

    verticalAlignment: TextInput.AlignVCenter
    leftPadding: rightToLeft ? trailingRoom : leadingRoom
    rightPadding: rightToLeft ? leadingRoom : trailingRoom
    placeholderTextColor: filled ? AppTheme.current.primaryColor : AppTheme.current.hintColor
    color: AppTheme.current.bodyTextColor

    // Filled: the input fill without a line. Otherwise an outline, in the primary colour while
    // the field has the focus.
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 52
        radius: field.radius
        color: field.filled ? AppTheme.current.inputFill : "transparent"
        border.width: field.activeFocus ? 2 : (field.filled ? 0 : 1)
        border.color: field.activeFocus ? AppTheme.current.primaryColor : AppTheme.current.hintColor
    }

    AppIcon {
        objectName: "leadingIcon"
        visible: field.leadingIcon !== ""
        name: field.leadingIcon
        size: 22
        color: AppTheme.current.hintColor
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.verticalCenter: parent.verticalCenter
    }

    IconButton {
        objectName: "trailingButton"
        visible: field.trailingIcon !== ""
        iconName: field.trailingIcon
        iconColor: AppTheme.current.hintColor
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        onClicked: field.trailingClicked()
    }
}
