import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The batch scan's progress: a spinner and the share of the picked images already sent. It
// stays until the batch closes it.
AppPopup {
    id: dialog
    objectName: "batchProgressDialog"
    property int dialogId: 0
    property DialogHost host: null
    property ScanInvoiceController controller: null

    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    background: Rectangle { radius: 16; color: AppTheme.current.overlaySurface }

    ColumnLayout {
        spacing: 16
        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: true
        }
        Label {
            objectName: "batchProgressText"
            Layout.alignment: Qt.AlignHCenter
            text: dialog.controller ? dialog.controller.batchProgressText : ""
            textFormat: Text.PlainText
            font.pixelSize: 16
            font.bold: true
        }
    }
}
