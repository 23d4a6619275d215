import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Qalvorin

// The dashboard's top bar: the logo, then (for users who are not staff) the debt comparison,
// the notifications bell with its count, and the menu button (menuRequested). The user type
// is read when the bar is built.
RowLayout {
    id: header
    property int notificationCount: 0
    property string userType: ""
    signal menuRequested()

    Component.onCompleted: userType = ShellActions.userType()
    spacing: 12

    Rectangle {
        objectName: "appLogo"
        implicitWidth: 150
        implicitHeight: 60
        radius: 12
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: AppTheme.current.brandTeal }
            GradientStop { position: 1; color: AppTheme.current.brandIndigo }
        }
        Label {
            anchors.centerIn: parent
            text: "قلفورين"
            color: AppTheme.current.onBrand
            font.pixelSize: 24
            font.bold: true
        }
    }
    Item { Layout.fillWidth: true }
    HeaderSquareButton {
        objectName: "debtComparisonButton"
        visible: header.userType !== "employee"
        iconName: "balance"
        onClicked: Router.toNamed("/debt-comparison")
    }
    HeaderSquareButton {
        objectName: "notificationsButton"
        iconName: "notifications"
        Rectangle {
            anchors.top: parent.top
            anchors.right: parent.right
            anchors.margins: 4
            width: Math.max(18, countLabel.implicitWidth + 8)
            height: 18
            radius: 9
            color: AppTheme.current.error
            Label {
                id: countLabel
                anchors.centerIn: parent
                text: String(header.notificationCount)
                font.pixelSize: 10
                color: AppTheme.current.onBrand
            }
        }
    }
    HeaderSquareButton {
        objectName: "menuButton"
        iconName: "menu"
        onClicked: header.menuRequested()
    }
}
