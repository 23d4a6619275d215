import QtQuick
import QtQuick.Controls
import Qalvorin

// The modal loading dialog: a progress ring in the middle; only its opener closes it.
AppPopup {
    objectName: "loadingDialog"
    property int dialogId: 0
    property DialogHost host: null
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 24
    background: Rectangle { radius: 16; color: AppTheme.current.overlaySurface }
    BusyIndicator { running: true }
}
