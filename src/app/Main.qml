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

    Connections {
        target: Router
        // `properties` hold the screen's required controller when its route names one.
        function onPushRequested(page, properties) { stack.push(page, properties, StackView.Immediate) }
        function onReplaceRequested(page, properties) { stack.replace(stack.currentItem, page, properties, StackView.Immediate) }
        function onResetRequested(page, properties) {
            stack.clear(StackView.Immediate)
            stack.push(page, properties, StackView.Immediate)
        }
        function onPopRequested() { stack.pop(StackView.Immediate) }
    }
}
