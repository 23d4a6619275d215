import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// A report screen's title bar (the shared title bar): back, the centred title and, when `exportEnabled` is given, the
// Excel export button.
AppToolBar {
    id: bar
    property string title: ""
    property bool showExport: false
    property bool exportEnabled: false
    signal exportRequested()
    RowLayout {
        anchors.fill: parent
        BackButton {
            objectName: "reportBack"
            onClicked: Router.back()
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: bar.title
            font.pixelSize: 20
            font.bold: true
            elide: Text.ElideRight
            color: AppTheme.current.bodyTextColor
        }
        IconButton {
            objectName: "exportButton"
            visible: bar.showExport
            enabled: bar.exportEnabled
            opacity: enabled ? 1 : 0.4
            iconName: "download"
            ToolTip.visible: hovered
            ToolTip.text: "تصدير إلى Excel"
            onClicked: bar.exportRequested()
        }
        Item { visible: !bar.showExport; implicitWidth: 40 }
    }
}
