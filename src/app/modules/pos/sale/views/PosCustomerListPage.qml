import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The POS customers on a page of their own.
Page {
    id: page
    objectName: "PosCustomerListPage"
    required property PosCustomerController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("customers")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: 48 }
        }
    }

    // Opened from the start notice's entry of a customer in doubt: the add dialog, holding it.
    Component.onCompleted: {
        const opened = Router.currentArguments()
        if (opened && opened.change)
            Qt.callLater(list.openAddForm)
    }

    PosCustomerListView {
        id: list
        anchors.fill: parent
        anchors.margins: 8
        customers: page.controller
        sale: page.controller.saleController
    }
}
