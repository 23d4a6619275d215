import QtQuick
import Qalvorin

// A full-width filled button: the label with an optional leading icon on `backgroundColor`
// (the primary colour by default) in `foregroundColor`. While `loading` it is disabled, the
// icon and label give way to a progress ring.
AppButton {
    id: button
    property color backgroundColor: AppTheme.current.primaryColor
    property color foregroundColor: AppTheme.current.onPrimary
    property bool loading: false

    kind: AppButton.Custom
    customFill: backgroundColor
    customForeground: foregroundColor
    radius: 16
    implicitHeight: 50
    width: parent ? parent.width : implicitWidth
    busy: loading
    enabled: !loading
}
