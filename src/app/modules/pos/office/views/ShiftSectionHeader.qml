import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A heading of the shift report: bold, size 16, with some space above and below.
Label {
    Layout.topMargin: 12
    Layout.bottomMargin: 6
    font.bold: true
    font.pixelSize: 16
}
