pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The current shift report: summary, payment methods, transactions, sales by brand, product
// and type of service, and the totals. Fetched each time the screen opens; printed on the
// cashier printer. One list whose sections are made as they scroll in.
Page {
    id: page
    objectName: "PosShiftDetailsView"
    required property PosCashRegisterController controller
    readonly property var shift: controller.shift
    background: Rectangle { color: AppTheme.current.pageBackground }

    // The report is fetched each time the screen opens, once it has been drawn.
    Timer {
        interval: 0
        running: true
        onTriggered: page.controller.refreshShiftDetails()
    }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton { onClicked: Router.back() }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("shift_details")
                font.pixelSize: 20
                font.bold: true
            }
            Item {
                implicitWidth: 48
                implicitHeight: 48
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 24
                    height: 24
                    visible: page.controller.shiftDetailsStatus === StatusRequest.loading
                    running: visible
                }
                IconButton {
                    objectName: "printButton"
                    anchors.fill: parent
                    visible: page.controller.shiftDetailsStatus !== StatusRequest.loading
                    enabled: visible
                    iconName: "print"
                    onClicked: page.controller.printShift()
                }
            }
            IconButton {
                objectName: "refreshButton"
                iconName: "refresh"
                onClicked: page.controller.refreshShiftDetails()
            }
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.shiftDetailsStatus

        ListView {
            id: sections
            objectName: "shiftSections"
            anchors.fill: parent
            anchors.margins: 16
            visible: page.controller.hasShiftDetails
            clip: true
            spacing: 12
            // The same sections for every report: a new report reaches the sections made for
            // the last one instead of having them made again.
            model: ["summary", "methods", "transactions", "brands", "products", "services", "totals"]
            // Each section is made when it scrolls in.
            delegate: Loader {
                id: section
                required property string modelData
                width: ListView.view.width
                source: ({
                    summary: "ShiftSummaryCard", methods: "ShiftPaymentMethodsSection", transactions: "ShiftTransactionsSection",
                    brands: "ShiftBrandSalesList", products: "ShiftProductSalesList", services: "ShiftServiceTypeList",
                    totals: "ShiftTotalsCard"
                })[modelData] + ".qml"
                Binding {
                    target: section.item
                    property: "shift"
                    value: page.shift
                    when: section.status === Loader.Ready
                }
            }
        }
    }
}
