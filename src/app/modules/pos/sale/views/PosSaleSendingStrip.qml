pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The cart on screen has a sale on its way to the server: how long it has waited, and that
// another cart can be opened and sold meanwhile. Once the answer is lost, the sale check's
// banner takes over.
Rectangle {
    id: strip
    objectName: "saleSendingStrip"
    required property PosSaleController sale

    visible: sale.submitting && sale.outcome.saleCheck === PosSaleOutcome.NoSaleCheck
    implicitHeight: row.implicitHeight + 16
    radius: 8
    color: "transparent"
    border.color: AppTheme.current.accentBlue
    Wash { radius: 8; color: AppTheme.current.accentBlue }

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8
        BusyIndicator {
            running: strip.visible
            Layout.preferredWidth: 24
            Layout.preferredHeight: 24
        }
        Label {
            objectName: "saleSendingText"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            font.pixelSize: 13
            text: Tr.t("sale_being_sent", {seconds: strip.sale.sendingSeconds})
        }
    }
}
