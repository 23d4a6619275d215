import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Qalvorin

// The root window. Its StackView follows the router: the router decides, the view shows.
ApplicationWindow {
    id: window
    title: "Qalvorin"
    width: 1280
    height: 800
    visible: true

    // The stored light or dark theme, never the system's; buttons and bars take its primary colour.
    Material.theme: AppTheme.isDark ? Material.Dark : Material.Light
    Material.primary: AppTheme.current.primaryColor
    Material.accent: AppTheme.current.primaryColor
    Material.background: AppTheme.current.pageBackground
    Material.foreground: AppTheme.current.bodyTextColor
    font.family: AppTheme.current.fontFamily

    Item {
        id: root
        objectName: "root"
        anchors.fill: parent
        LayoutMirroring.enabled: Tr.rightToLeft
        LayoutMirroring.childrenInherit: true

        StackView {
            id: stack
            objectName: "routeStack"
            anchors.fill: parent
            // Every route change is immediate.
            pushEnter: null
            pushExit: null
            popEnter: null
            popExit: null
            replaceEnter: null
            replaceExit: null
        }

        // The feedback hosts: snackbars float above the screens, dialogs open in the overlay.
        RootSnackbar {}
        RootDialogs {}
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
            else
                stack.pop(StackView.Immediate)
        }
    }
}
