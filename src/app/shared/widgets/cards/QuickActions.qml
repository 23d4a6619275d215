import QtQuick
import QtQuick.Layouts
import Qalvorin

// Two shortcut tiles: scanning an invoice (scanRequested) and the spoken invoice, which opens
// the invoice editor.
GridLayout {
    id: actions
    signal scanRequested()

    columns: 2
    columnSpacing: 12
    rowSpacing: 12
    ActionButton {
        objectName: "scanInvoiceTile"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        iconName: "photo_camera"
        title: Tr.t("digital invoice")
        subtitle: Tr.t("digital conversion")
        accent: AppTheme.current.accentText
        onClicked: actions.scanRequested()
    }
    ActionButton {
        objectName: "audioInvoiceTile"
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        iconName: "mic"
        title: Tr.t("audio invoice")
        subtitle: Tr.t("speech recognition")
        accent: AppTheme.current.error
        onClicked: Router.toNamed("/AddInvoiceView")
    }
}
