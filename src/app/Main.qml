import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qalvorin

// The root window. Its StackView follows the router: the router decides, the view shows.
// The application gives it its size within the screen's available area and shows it.
ApplicationWindow {
    id: window
    title: "Qalvorin"

    // The stored light or dark theme, never the system's; buttons and bars take its primary colour.
    Material.theme: AppTheme.isDark ? Material.Dark : Material.Light
    Material.primary: AppTheme.current.primaryColor
    Material.accent: AppTheme.current.primaryColor
    Material.background: AppTheme.current.pageBackground
    Material.foreground: AppTheme.current.bodyTextColor
    font.family: AppTheme.current.fontFamily

    // Dialogs, sheets, menus and drop-down lists live in the overlay, outside the screens'
    // items: they read right to left in Arabic like the screens.
    Binding { target: root.Overlay.overlay; property: "LayoutMirroring.enabled"; value: Tr.rightToLeft }
    Binding { target: root.Overlay.overlay; property: "LayoutMirroring.childrenInherit"; value: true }

    // A dialog, sheet or menu is open: the back keys are its own. A tooltip is none of them:
    // while it shows, the back keys still go back.
    function popupShown(): bool {
        const layer = root.Overlay.overlay
        if (!layer)
            return false
        const tip = root.ToolTip.toolTip
        const tipItem = tip && tip.contentItem ? tip.contentItem.parent : null
        for (let i = 0; i < layer.children.length; ++i) {
            if (layer.children[i].visible && layer.children[i] !== tipItem)
                return true
        }
        return false
    }

    // The item that holds the overlay, where the snackbars go above it.
    function overlayHolder(): Item {
        const layer = root.Overlay.overlay
        return layer ? layer.parent as Item : root
    }

    // Esc, Alt+Left and the keyboard's back key go back as elsewhere on the desktop, when the
    // screen itself has no use for them.
    function isBackKey(event: KeyEvent): bool {
        const modifiers = event.modifiers & ~Qt.KeypadModifier
        return (event.key === Qt.Key_Escape && modifiers === Qt.NoModifier)
            || (event.key === Qt.Key_Left && modifiers === Qt.AltModifier)
            || event.key === Qt.Key_Back
    }

    FocusScope {
        id: root
        objectName: "root"
        anchors.fill: parent
        focus: true
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true

        Keys.onPressed: event => {
            if (window.isBackKey(event) && !window.popupShown() && Router.systemBack())
                event.accepted = true
        }

        // The signed-in user's changes in doubt, on the first screen after a sign-in or a start:
        // a band above the screens, which move down while it shows, so it covers nothing. Over
        // the till it is one low row (its entries side by side), so that the till keeps its
        // products and its cart whole beneath it.
        ChangesInDoubtNotice {
            id: doubtsOnStart
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.margins: visible ? 8 : 0
            maximumHeight: root.height / 3
            oneRow: stack.currentItem instanceof PosHomeView
        }

        StackView {
            id: stack
            objectName: "routeStack"
            anchors.top: doubtsOnStart.visible ? doubtsOnStart.bottom : parent.top
            anchors.topMargin: doubtsOnStart.visible ? 8 : 0
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            // Every route change is immediate.
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
        }

        // The feedback hosts: dialogs open in the overlay; snackbars float above the screens
        // and above the overlay, so a notice raised while a dialog is open is not dimmed.
        RootSnackbar {
            parent: window.overlayHolder()
            z: root.Overlay.overlay ? root.Overlay.overlay.z + 1 : 1000
            // Only shown: the mouse and the wheel go through it to the dialogs and screens.
            enabled: false
            LayoutMirroring.enabled: Tr.rightToLeft
            LayoutMirroring.childrenInherit: true
        }
        RootDialogs {}

        // The mouse's back button, over every screen (a screen's own panes would take the
        // press); every other button passes through to the screen.
        Item {
            anchors.fill: parent
            TapHandler {
                acceptedButtons: Qt.BackButton
                onTapped: if (!window.popupShown()) Router.systemBack()
            }
        }
    }

    // A screen may go back while it is still being built (from its own start-up code); the
    // StackView refuses a pop in the middle of a push, so such pops wait for the push to end.
    property bool pushing: false
    property int deferredPops: 0

    function showing(change) {
        window.pushing = true
        change()
        window.pushing = false
        while (window.deferredPops > 0) {
            window.deferredPops -= 1
            stack.pop(StackView.Immediate)
        }
        window.focusScreen()
    }

    // The keys go to the screen on top (to the field it focused, if any), and from there
    // up to the back keys above; a dialog the screen opened keeps its focus.
    function focusScreen() {
        for (let item = window.activeFocusItem; item; item = item.parent) {
            if (item === root.Overlay.overlay)
                return
        }
        const screen = stack.currentItem
        if (!screen)
            root.forceActiveFocus()
        else if (!screen.activeFocus)
            screen.forceActiveFocus()
    }

    Connections {
        target: Router
        // `properties` hold the screen's required controller when its route names one.
        function onPushRequested(page, properties) { window.showing(() => stack.push(page, properties, StackView.Immediate)) }
        function onReplaceRequested(page, properties) {
            window.showing(() => stack.replace(stack.currentItem, page, properties, StackView.Immediate))
        }
        function onResetRequested(page, properties) {
            window.showing(() => {
                stack.clear(StackView.Immediate)
                stack.push(page, properties, StackView.Immediate)
            })
        }
        function onPopRequested() {
            if (window.pushing)
                window.deferredPops += 1
            else {
                stack.pop(StackView.Immediate)
                window.focusScreen()
            }
        }
    }
}
