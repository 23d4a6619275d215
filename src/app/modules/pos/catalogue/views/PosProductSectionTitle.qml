import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A heading between the product form's sections.
Label {
    Layout.fillWidth: true
    Layout.topMargin: 8
    font.pixelSize: 17
    font.bold: true
    color: AppTheme.current.bodyTextColor
}
