import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The entry to the point of sale: with the register open it goes straight on to the cashier
// screen; with it closed it offers to open it. Cashiers cannot leave it; other staff go back
// to the staff home.
Page {
    id: page
    objectName: "PosMainView"
    required property PosCashRegisterController controller
    readonly property bool loading: controller.statusRequest === StatusRequest.loading
    readonly property bool goOn: controller.isCashRegisterOpen && controller.isRegisterStatusChecked && !loading
    background: Rectangle { color: AppTheme.current.pageBackground }

    // After the frame: an open register goes on to the cashier screen; once the closed
    // register has been shown, the next check may forward again.
    Timer {
        interval: 0
        running: page.goOn
        onTriggered: page.controller.forwardToCashier()
    }
    Timer {
        interval: 0
        running: !page.controller.isCashRegisterOpen && page.controller.justClosed
        onTriggered: page.controller.clearJustClosed()
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "gateBack"
                visible: !page.controller.isCashier
                onClicked: page.controller.leaveToDashboard()
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("point_of_sale")
                font.pixelSize: 20
                font.bold: true
            }
            Item { implicitWidth: page.controller.isCashier ? 0 : 48 }
        }
    }

    BusyIndicator {
        anchors.centerIn: parent
        visible: page.loading
        running: visible
    }

    ColumnLayout {
        anchors.centerIn: parent
        visible: !page.loading && !page.controller.isCashRegisterOpen
        spacing: 0
        AppIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "point_of_sale"
            size: 80
            color: AppTheme.current.accentBlue
        }
        Item { implicitHeight: 20 }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: Tr.t("point_of_sale")
            font.pixelSize: 24
            font.bold: true
        }
        Item { implicitHeight: 40 }
        AppButton {
            objectName: "openCashRegisterButton"
            Layout.alignment: Qt.AlignHCenter
            iconName: "lock_open"
            text: Tr.t("open_cash_register")
            onClicked: page.controller.showOpenCashRegisterDialog()
        }
        // An opening of the register in doubt, until the user settles it.
        ChangeDoubtNotice {
            Layout.alignment: Qt.AlignHCenter
            Layout.preferredWidth: 480
            notice: page.controller.changeNotice
        }
    }

}
