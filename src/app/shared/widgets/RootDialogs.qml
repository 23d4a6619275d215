import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Qalvorin

// The root dialog host: opens the dialogs the host (C++) asks for in the window's overlay,
// and reports back when one closes or when its action button is pressed.
Item {
    id: dialogs
    objectName: "rootDialogs"
    anchors.fill: parent

    readonly property alias host: host
    property var popups: ({})

    DialogHost {
        id: host
        onOpenRequested: (id, kind, properties) => dialogs.create(id, kind, properties)
        onCloseRequested: id => {
            const popup = dialogs.popups[id]
            if (popup)
                popup.close()
        }
    }

    // A kind that names a QML page (".qml") is a dialog of a feature: the page's root is a
    // Popup with `dialogId` and `host` properties besides the ones it is given.
    function create(id, kind, properties) {
        const component = kind.endsWith(".qml") ? Qt.createComponent(kind)
                        : kind === "error" ? errorDialog
                        : kind === "status" ? statusDialog
                        : kind === "success" ? successDialog
                        : kind === "confirm" ? confirmDialog
                        : noConnectionDialog
        const popup = component.createObject(Overlay.overlay, Object.assign({ dialogId: id, host: host }, properties))
        if (!popup) {
            console.warn("RootDialogs: cannot open", kind, component.errorString())
            host.reportClosed(id)
            return
        }
        popup.closed.connect(() => {
            // When the window closes with dialogs open, the host and this item go first and
            // the overlay takes the popups with it.
            if (!host || !dialogs)
                return
            host.reportClosed(id)
            delete dialogs.popups[id]
            popup.destroy()
        })
        popups[id] = popup
        popup.open()
    }

    component FeedbackDialog: AppPopup {
        property int dialogId: 0
        property DialogHost host: null
        property string title: ""
        property string message: ""
        default property alias body: column.data
        anchors.centerIn: parent
        width: Math.min(400, (parent ? parent.width : 400) - 48)
        modal: true
        padding: 24
        background: Rectangle { radius: 16; color: AppTheme.current.overlaySurface }
        ColumnLayout {
            id: column
            width: parent.width
            spacing: 12
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
        }
    }

    Component {
        id: errorDialog
        FeedbackDialog {
            id: popup
            objectName: "errorDialog"
            Label {
                Layout.fillWidth: true
                text: Tr.t(popup.title)
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
            }
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "error_outline"
                size: 48
                color: AppTheme.current.error
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t(popup.message)
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                AppButton {
                    kind: AppButton.Text
                    text: Tr.t("cancel")
                    onClicked: popup.close()
                }
                AppButton {
                    kind: AppButton.Danger
                    text: Tr.t("ok")
                    onClicked: popup.close()
                }
            }
        }
    }

    Component {
        id: statusDialog
        FeedbackDialog {
            id: popup
            objectName: "statusDialog"
            property int status: StatusRequest.none
            Label { Layout.fillWidth: true; text: popup.title; font.pixelSize: 18; font.bold: true; wrapMode: Text.Wrap }
            Label { Layout.fillWidth: true; text: popup.message; wrapMode: Text.Wrap }
            HandlingDataView {
                Layout.fillWidth: true
                Layout.preferredHeight: 120
                status: popup.status
                Pane { anchors.fill: parent; Material.elevation: 1 }
            }
            AppButton {
                Layout.alignment: Qt.AlignRight
                kind: AppButton.Text
                text: "Back"
                onClicked: popup.close()
            }
        }
    }

    Component {
        id: successDialog
        FeedbackDialog {
            id: popup
            objectName: "successDialog"
            Label { Layout.fillWidth: true; text: popup.title; font.pixelSize: 18; font.bold: true; wrapMode: Text.Wrap }
            Label { Layout.fillWidth: true; text: popup.message; wrapMode: Text.Wrap }
            Pane { Layout.fillWidth: true; Layout.preferredHeight: 24; Material.elevation: 1 }
        }
    }

    Component {
        id: confirmDialog
        FeedbackDialog {
            id: popup
            objectName: "confirmDialog"
            property string confirmLabel: ""
            property string cancelLabel: ""
            property bool dismissible: true
            // A question whose confirmation may make a change twice: no button has the keys
            // until the cashier goes to one, so no Enter answers it by chance.
            property bool noDefault: false
            closePolicy: dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
            // It holds the keyboard while open: Tab goes between its buttons, Enter or Space
            // presses the one that has it. A question that only its buttons answer starts on
            // its confirm button; one that may be waved away starts on cancel, as Escape would.
            focus: true
            onOpened: {
                if (popup.noDefault)
                    popup.forceActiveFocus(Qt.OtherFocusReason)
                else
                    (popup.dismissible ? cancelButton : confirmButton).forceActiveFocus(Qt.TabFocusReason)
            }
            Label { Layout.fillWidth: true; text: Tr.t(popup.title); font.pixelSize: 18; font.bold: true; wrapMode: Text.Wrap }
            Label { Layout.fillWidth: true; text: Tr.t(popup.message); wrapMode: Text.Wrap }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: 8
                AppButton {
                    id: cancelButton
                    objectName: "cancelButton"
                    kind: AppButton.Text
                    text: Tr.t(popup.cancelLabel)
                    KeyNavigation.tab: confirmButton
                    KeyNavigation.backtab: confirmButton
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: popup.close()
                }
                AppButton {
                    id: confirmButton
                    objectName: "confirmButton"
                    kind: AppButton.Danger
                    text: Tr.t(popup.confirmLabel)
                    KeyNavigation.tab: cancelButton
                    KeyNavigation.backtab: cancelButton
                    Keys.onReturnPressed: clicked()
                    Keys.onEnterPressed: clicked()
                    onClicked: {
                        popup.host.reportAction(popup.dialogId, "confirm")
                        popup.close()
                    }
                }
            }
        }
    }

    Component {
        id: noConnectionDialog
        FeedbackDialog {
            id: popup
            objectName: "noConnectionDialog"
            closePolicy: Popup.NoAutoClose
            AppIcon {
                Layout.alignment: Qt.AlignHCenter
                name: "wifi_off"
                size: 50
                color: AppTheme.current.deepError
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t("no_internet_connection")
                font.pixelSize: 18
                font.bold: true
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            Label {
                Layout.fillWidth: true
                text: Tr.t("check_internet_connection")
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }
            AppButton {
                objectName: "retryButton"
                Layout.alignment: Qt.AlignHCenter
                text: Tr.t("retry")
                onClicked: popup.host.reportAction(popup.dialogId, "retry")
            }
        }
    }
}
