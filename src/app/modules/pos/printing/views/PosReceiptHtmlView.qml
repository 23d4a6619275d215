pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtWebEngine
import Qalvorin

// One sale's receipt as the business server renders it, with the steps to the neighbouring
// sales, the thermal print and the way back to the cashier.
Page {
    id: page
    objectName: "PosReceiptHtmlView"
    required property PosReceiptHtmlController controller
    background: Rectangle { color: AppTheme.current.pageBackground }

    header: AppToolBar {
        RowLayout {
            anchors.fill: parent
            BackButton {
                objectName: "backToCashier"
                ToolTip.visible: hovered
                ToolTip.text: "الرجوع للكاشير"
                onClicked: page.controller.backToCashier()
            }
            Label {
                objectName: "title"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                elide: Text.ElideRight
                text: Tr.t("receipt_title", {id: page.controller.titleId})
                font.pixelSize: 20
                font.bold: true
            }
            Item {
                implicitWidth: 48
                implicitHeight: 48
                IconButton {
                    objectName: "previousInvoice"
                    anchors.fill: parent
                    visible: !page.controller.navigating
                    enabled: page.controller.previousAvailable && !page.controller.navigating
                    iconName: "chevron_left"
                    ToolTip.visible: hovered
                    ToolTip.text: "الفاتورة السابقة"
                    onClicked: page.controller.goToPreviousInvoice()
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    width: 18
                    height: 18
                    visible: page.controller.navigating
                    running: visible
                }
            }
            IconButton {
                objectName: "nextInvoice"
                enabled: page.controller.nextAvailable && !page.controller.navigating
                iconName: "chevron_right"
                ToolTip.visible: hovered
                ToolTip.text: "الفاتورة التالية"
                onClicked: page.controller.goToNextInvoice()
            }
            IconButton {
                objectName: "printReceipt"
                visible: page.controller.htmlContent !== ""
                enabled: !page.controller.printing
                iconName: "print"
                iconColor: AppTheme.current.accentBlue
                ToolTip.visible: hovered
                ToolTip.text: Tr.t("print")
                onClicked: page.controller.print()
            }
        }
    }

    HandlingDataView {
        anchors.fill: parent
        status: page.controller.status

        ColumnLayout {
            objectName: "loadingReceipt"
            anchors.centerIn: parent
            visible: page.controller.loading
            spacing: 16
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                running: parent.visible
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("loading_receipt")
            }
        }

        ColumnLayout {
            objectName: "receiptError"
            anchors.centerIn: parent
            width: Math.min(parent.width - 32, 480)
            visible: !page.controller.loading && page.controller.hasError
            spacing: 12
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "error"
                size: 64
                color: AppTheme.current.error
            }
            Label {
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: Tr.t("error_loading_receipt")
                font.pixelSize: 18
                font.bold: true
            }
            Label {
                objectName: "errorMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: page.controller.errorMessage
                color: AppTheme.current.error
            }
            AppButton {
                objectName: "retry"
                Layout.alignment: Qt.AlignHCenter
                iconName: "refresh"
                text: Tr.t("retry")
                onClicked: page.controller.refreshReceipt()
            }
        }

        Label {
            objectName: "receiptNotFound"
            anchors.centerIn: parent
            visible: !page.controller.loading && !page.controller.hasError && page.controller.htmlContent === ""
            text: Tr.t("receipt_not_found")
            color: AppTheme.current.hintColor
        }

        // The receipt as the server laid it out. It never leaves itself: scripts are off and
        // every navigation after the first load is refused.
        WebEngineView {
            id: view
            objectName: "receiptWebView"
            property bool firstLoadDone: false
            readonly property string html: page.controller.htmlContent
            anchors.fill: parent
            visible: !page.controller.loading && !page.controller.hasError && html !== ""
            settings.javascriptEnabled: false
            settings.localContentCanAccessFileUrls: false
            settings.localContentCanAccessRemoteUrls: false
            settings.localStorageEnabled: false
            settings.pluginsEnabled: false
            settings.playbackRequiresUserGesture: true
            settings.javascriptCanOpenWindows: false
            function show() {
                firstLoadDone = false
                if (html !== "")
                    loadHtml(html, page.controller.baseUrl)
            }
            onHtmlChanged: show()
            Component.onCompleted: show()
            onLoadingChanged: function(request) {
                if (request.status !== WebEngineView.LoadStartedStatus)
                    view.firstLoadDone = true
            }
            onNavigationRequested: function(request) {
                if (view.firstLoadDone)
                    request.reject()
            }
        }
    }
}
