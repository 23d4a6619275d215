import QtQuick
import Qalvorin

// A raised action with a white icon and label: the positive colour when `positive`, the
// error colour otherwise.
AppButton {
    id: button
    property bool positive: false

    kind: AppButton.Custom
    customFill: positive ? AppTheme.current.positiveAction : AppTheme.current.error
    customForeground: AppTheme.current.onBrand
    radius: 16
    implicitHeight: 50
    font.pixelSize: 15
    font.bold: true
}
