pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import QtQuick.Layouts
import Qalvorin

// The receipt's logo and footer inside the printing card: both belong to the current
// location's invoice layout on the server. The footer field is filled once, when the block is
// built, and keeps what the user types.
ColumnLayout {
    id: section
    required property PosSaleController sale
    // Only http and https addresses reach the network.
    readonly property string logoUrl: /^https?:\/\//i.test(sale.printing.invoiceLogoUrl) ? sale.printing.invoiceLogoUrl : ""
    spacing: 8

    RowLayout {
        Layout.topMargin: 8
        spacing: 8
        AppIcon { name: "receipt"; color: AppTheme.current.primary }
        Label { text: Tr.t("local_receipt_settings"); font.bold: true }
    }

    Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: Tr.t("local_logo") }
    Item {
        objectName: "invoiceLogo"
        visible: section.sale.printing.invoiceLogoUrl !== ""
        implicitWidth: 108
        implicitHeight: 108
        Rectangle {
            x: 0
            y: 8
            width: 100
            height: 100
            radius: 8
            color: "transparent"
            border.color: AppTheme.current.dividerColor
            Image {
                anchors.fill: parent
                anchors.margins: 4
                source: section.logoUrl
                fillMode: Image.PreserveAspectFit
                asynchronous: true
            }
        }
        // The badge on the frame's top corner at the end side.
        Rectangle {
            objectName: "removeLogo"
            x: 100 - width / 2
            y: 0
            width: 24
            height: 24
            radius: 12
            color: AppTheme.current.error
            AppIcon { anchors.centerIn: parent; name: "close"; size: 16; color: AppTheme.current.onError }
            TapHandler { onTapped: section.sale.printing.removeLocalLogo() }
        }
    }
    AppButton {
        objectName: "selectLogo"
        visible: section.sale.printing.invoiceLogoUrl === ""
        kind: AppButton.Text
        iconName: "add_photo_alternate"
        text: Tr.t("select_logo")
        onClicked: {
            if (section.sale.printing.canEditInvoiceLayout())
                picker.open()
        }
    }

    Label { Layout.fillWidth: true; horizontalAlignment: Text.AlignLeft; text: Tr.t("local_footer") }
    MultiLineArea {
        id: footerField
        objectName: "footerField"
        Layout.fillWidth: true
        Layout.preferredHeight: Math.max(implicitHeight, 3 * font.pixelSize * 1.6 + topPadding + bottomPadding)
        wrapMode: TextEdit.Wrap
        placeholderText: Tr.t("enter_footer_text")
        Component.onCompleted: text = section.sale.printing.invoiceFooterText
    }
    AppButton {
        objectName: "saveFooter"
        // At the right in both reading directions (the layout mirrors its alignment).
        Layout.alignment: LayoutMirroring.enabled ? Qt.AlignLeft : Qt.AlignRight
        kind: AppButton.Text
        iconName: "save"
        text: "حفظ التذييل"
        onClicked: section.sale.printing.saveInvoiceFooter(footerField.text)
    }

    FileDialog {
        id: picker
        nameFilters: ["Images (*.png *.jpg *.jpeg *.webp)"]
        onAccepted: section.sale.printing.pickLocalLogo(selectedFile)
    }
}
